// What the page offers beyond the window: the same commands as the desktop
// program's keys and context menu, from one table. The window itself keeps
// its described look; the menu button sits outside it.

import { page, queryValue, say } from './state.js';
import { apply } from './program.js';
import { checkRatio, fits, fitToScreen } from './screen.js';
import { copyPicture, notice, saveAnimation, savePicture } from './picture.js';
import { player, pointerMoved, toggleTimelineBar } from './timeline.js';

// What the page carries out itself, of the extra commands: what only a
// browser can do. The program carries out the rest.
const pageRuns = {
  save: savePicture,
  copy: copyPicture,
  fullScreen: toggleFullScreen,
  fit: toggleFit,
  keys: showKeys,
  timelineBar: toggleTimelineBar,
  saveAnimation,
};

// The extra commands, as the window description lists them, each with its
// place in that list (the program knows them by it).
export let extras = [];

// The key as the table names it, from a keyboard event.
function keyName(event) {
  if (event.ctrlKey || event.metaKey) {
    return event.altKey ? null : `Ctrl+${event.shiftKey ? 'Shift+' : ''}${event.key.toUpperCase()}`;
  }
  if (event.altKey) {
    return null;
  }
  // As the window description writes keys: the keypad's as Num+.
  const byCode = { NumpadAdd: 'Num++', NumpadSubtract: 'Num+-', Numpad0: 'Num+0', NumpadDecimal: '.' };
  const byKey = { Escape: 'Esc', ArrowLeft: 'Left', ArrowRight: 'Right' };
  const name = byCode[event.code] ?? byKey[event.key] ??
    (event.key.length === 1 ? event.key.toUpperCase() : event.key);
  // Shift counts where it is part of the key's name; a typed ? is just ?.
  return event.shiftKey && (name === 'Left' || name === 'Right') ? `Shift+${name}` : name;
}

// The extras as the page offers them: the menu with the page's own item,
// the key list, the keys themselves, and the ways to the menu.
export function buildExtras() {
  extras = page.layout.extras.map((extra, index) => ({ ...extra, index }));
  // What the table says the face carries out, the page must: one it lacks
  // is said at once, not found one day as a key that does nothing.
  for (const extra of extras) {
    if (extra.face && !pageRuns[extra.name]) {
      console.error(`the page carries out no ${extra.name}, which the extras' table leaves to it`);
    }
  }
  listExtras();
  routeKeys();
  openMenuOnAsking();
}

// The keys of an extra as people read them, in the reader's language.
function keyLabels(extra) {
  return (page.english ? extra.keyLabelsEnglish : extra.keyLabels).join(', ');
}

// Each extra in the menu, in its group, with all its keys, and in the key
// list.
function listExtras() {
  const menu = document.getElementById('menu');
  const table = document.getElementById('keys-table');
  extras.forEach((extra, i) => {
    if (i > 0 && extra.group !== extras[i - 1].group) {
      const separator = document.createElement('div');
      separator.setAttribute('role', 'separator');
      menu.append(separator);
    }
    const item = document.createElement('button');
    item.type = 'button';
    item.id = `menu-${extra.name}`;
    item.setAttribute('role', extra.mode ? 'menuitemcheckbox' : 'menuitem');
    const words = document.createElement('span');
    words.textContent = say(extra.text);
    const key = document.createElement('kbd');
    key.textContent = keyLabels(extra);
    item.append(words, key);
    item.addEventListener('click', () => {
      closeMenu();
      runExtra(extra);
    });
    menu.append(item);
    const row = table.insertRow();
    row.insertCell().textContent = say(extra.text);
    row.insertCell().textContent = keyLabels(extra);
  });
}

// The window fits the page, or keeps its described size, for as long as
// the page is open or until full screen begins or ends.
function toggleFit() {
  page.fitAsked = !fits();
  fitToScreen();
  checkRatio();
}

// The modes that are on, checked, as the menu opens.
function markModes() {
  const on = {
    pause: player.paused,
    timelineBar: player.kept,
    loop: page.looping,
    fullScreen: Boolean(document.fullscreenElement),
    fit: fits(),
  };
  for (const extra of extras.filter((e) => e.mode)) {
    document.getElementById(`menu-${extra.name}`).setAttribute('aria-checked', String(Boolean(on[extra.name])));
  }
}

// A key of an extra runs it, wherever the focus is on the page.
function routeKeys() {
  document.addEventListener('keydown', (event) => {
    const name = keyName(event);
    const extra = extras.find((e) => e.keys.includes(name));
    // Copying text the user selected stays the browser's.
    if (!extra || document.querySelector('dialog[open]') ||
        (name === 'Ctrl+C' && String(getSelection()))) {
      return;
    }
    event.preventDefault();
    // Esc closes the menu, or leaves full screen, before it drops anything.
    if (name === 'Esc' && !document.getElementById('menu').hidden) {
      closeMenu();
      return;
    }
    if (name === 'Esc' && document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    closeMenu();
    runExtra(extra);
  });
}

// The ☰ button opens the menu, and so does a right click on the window (not
// the browser's menu, whose "save image" would save the bare photograph); a
// press anywhere else closes it.
function openMenuOnAsking() {
  const menu = document.getElementById('menu');
  const button = document.getElementById('menu-button');
  button.addEventListener('click', () => {
    const r = button.getBoundingClientRect();
    menu.hidden ? openMenu(r.right, r.bottom + 4, true) : closeMenu();
  });
  document.getElementById('window').addEventListener('contextmenu', (event) => {
    event.preventDefault();
    openMenu(event.clientX, event.clientY, false);
  });
  document.addEventListener('pointerdown', (event) => {
    if (!menu.contains(event.target) && event.target !== button) {
      closeMenu();
    }
  });
}

// The extra of that name in the table.
export function extraNamed(name) {
  return extras.find((e) => e.name === name);
}

export function runExtra(extra) {
  if (extra.face) {
    // Full screen and the key list work whatever the program does.
    if (extra.name === 'fullScreen' || extra.name === 'keys' || (page.ready && !page.ended)) {
      pageRuns[extra.name]();
    }
  } else if (page.ready && !page.ended) {
    if (extra.showsPlayer) {
      player.used = true;
    }
    apply(Module._hd_run(extra.index));
    if (extra.showsPlayer) {
      pointerMoved();
    }
  }
}

function openMenu(x, y, fromRight) {
  const menu = document.getElementById('menu');
  markModes();
  menu.hidden = false;
  const width = menu.offsetWidth;
  menu.style.left = `${Math.max(0, Math.min(fromRight ? x - width : x, innerWidth - width))}px`;
  menu.style.top = `${Math.max(0, Math.min(y, innerHeight - menu.offsetHeight))}px`;
  menu.querySelector('button').focus();
}

function closeMenu() {
  document.getElementById('menu').hidden = true;
}

// ?pace=OPS: the pen's pace at start, a whole number in the program's range.
export function startingPace() {
  const asked = queryValue('pace');
  if (asked !== null && !(/^[0-9]+$/.test(asked) && Module._hd_start_pace(Number(asked)))) {
    const { min, max } = page.layout.startingPace;
    console.warn(`?pace=${asked} ignored: a whole number from ${min} to ${max} is expected`);
  }
}

function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(() => notice(say('这个浏览器不能全屏'), true));
  }
}

function showKeys() {
  document.getElementById('keys').showModal();
}
