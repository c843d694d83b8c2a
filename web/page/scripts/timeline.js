// The player's controls in the page, over the bottom of the photograph as
// the desktop window's are: play/pause, the time and the pen's speed, the
// seek bar with the figures as chapters, and a preview of the moment under
// the pointer. What they show and say is the program's PlayerView, the
// same the desktop shows; the page only lays it out. Also the loop's
// clicks and keys.

import { page, queryValue, say } from './state.js';
import { apply } from './program.js';

// The extra commands by name, as the menu carries them out (handed in at
// start: the menu sits above the player).
let runExtra = () => {};

export const player = {
  kept: false, // T: the controls stay
  used: false, // a timeline command was used: they show on pointer moves
  paused: false, // the pen is paused (the program's answer)
  movedTimer: null, // the controls show while this runs
  seekPending: null, // the moment a drag reached, sought once a frame
  previewPending: null, // the moment under the pointer, previewed once a frame
  chapters: '', // the chapters the ticks were drawn for
  view: null, // the program's PlayerView at the last look
};

export function toggleTimelineBar() {
  player.kept = !player.kept;
  player.used = true;
  placePlayer();
}

export function pointerMoved() {
  clearTimeout(player.movedTimer);
  player.movedTimer = setTimeout(() => {
    player.movedTimer = null;
    placePlayer();
    placePointer();
  }, page.layout.controlsRestMs);
  placePlayer();
  placePointer();
}

// In full screen (a kiosk, say) the pointer hides once it rests, as the
// controls do, until it moves again; in the page it always shows.
function placePointer() {
  document.body.classList.toggle('resting', Boolean(document.fullscreenElement) && player.movedTimer === null);
}

// What the program answered of the player: whether the pen is paused and
// a command waits for it.
export function followPlayer(paused, waits) {
  player.paused = paused;
  if (waits) {
    player.used = true; // what was pressed waits for play: show it
  }
  placePlayer();
}

function placePlayer() {
  const element = document.getElementById('player');
  const moved = player.movedTimer !== null;
  const shown = page.ready && !page.ended &&
    (player.kept || (player.used && (moved || player.paused)) ||
     (Boolean(document.fullscreenElement) && moved));
  if (element.hidden === shown) {
    element.hidden = !shown;
  }
  if (shown) {
    showView(JSON.parse(Module.UTF8ToString(Module._hd_player())));
  } else {
    document.getElementById('preview').hidden = true;
  }
}

// Lays the program's PlayerView out.
function showView(view) {
  player.view = view;
  const play = document.getElementById('play');
  play.classList.toggle('paused', !view.playing);
  play.classList.toggle('waits', view.waits);
  play.setAttribute('aria-label', view.playLabel);
  play.title = `${view.playLabel} (P)`;
  const time = view.speed ? `${view.time}  ${view.speed}` : view.time;
  const shown = document.getElementById('time');
  if (shown.textContent !== time) {
    shown.textContent = time;
  }
  const bar = document.getElementById('timeline');
  bar.max = String(view.end);
  if (player.seekPending === null) {
    bar.value = String(view.shown);
  }
  // Screen readers get seconds of media time, as the bar shows them, not
  // the count of operations the range holds.
  bar.setAttribute('aria-valuemin', '0');
  bar.setAttribute('aria-valuemax', String(Math.floor(view.end / page.layout.opsPerSecond)));
  bar.setAttribute('aria-valuenow', String(Math.floor(view.shown / page.layout.opsPerSecond)));
  bar.setAttribute('aria-valuetext', view.spoken);
  const chapters = JSON.stringify([view.end, view.chapters]);
  if (chapters !== player.chapters) {
    player.chapters = chapters;
    drawTicks(view);
  }
}

// A tick where each figure begins, over the bar's track, in the page's own
// elements: a range input paints over its own background.
function drawTicks(view) {
  const ticks = document.getElementById('ticks');
  ticks.replaceChildren();
  for (const chapter of view.chapters) {
    if (chapter.start > 0 && view.end > 0) {
      const tick = document.createElement('span');
      tick.className = 'tick';
      tick.style.left = `${(chapter.start / view.end) * 100}%`;
      ticks.append(tick);
    }
  }
}

// The moment under a point of the bar.
function momentAt(clientX) {
  const bar = document.getElementById('timeline');
  const box = bar.getBoundingClientRect();
  const at = Math.min(Math.max((clientX - box.left) / box.width, 0), 1);
  return Math.round(at * Number(bar.max));
}

// The picture at a moment, small, above the bar, with its time and chapter.
function preview(moment, clientX) {
  const view = player.view;
  const card = document.getElementById('preview');
  if (!view || view.end <= 0) {
    card.hidden = true;
    return;
  }
  const width = Module._hd_layer_width();
  const height = Module._hd_layer_height();
  const pixels = Module._hd_preview(moment);
  const layer = new ImageData(
    new Uint8ClampedArray(Module.HEAPU8.buffer, pixels, width * height * 4).slice(), width, height);
  const scratch = preview.scratch ?? (preview.scratch = document.createElement('canvas'));
  scratch.width = width;
  scratch.height = height;
  scratch.getContext('2d').putImageData(layer, 0, 0);
  // The photograph's part of the ground and of the layer, both in device
  // pixels, shrunk to the card.
  const canvas = card.querySelector('canvas');
  const photo = document.getElementById('photo');
  const context = canvas.getContext('2d');
  const scale = width / page.layout.reach.width;
  const [w, h] = [photo.naturalWidth * scale, photo.naturalHeight * scale];
  context.drawImage(document.getElementById('ground'), 0, 0, w, h, 0, 0, canvas.width, canvas.height);
  context.drawImage(scratch, 0, 0, w, h, 0, 0, canvas.width, canvas.height);
  let name = '';
  for (const chapter of view.chapters) {
    if (chapter.start <= moment) {
      name = chapter.name;
    }
  }
  const seconds = Math.floor(moment / page.layout.opsPerSecond);
  card.querySelector('span').textContent =
    `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}  ${name}`;
  card.hidden = false;
  const stage = document.getElementById('player').getBoundingClientRect();
  card.style.left = `${(clientX - stage.left) / page.scale - card.offsetWidth / 2}px`;
}

export function wireTimeline(runExtraNamed) {
  runExtra = runExtraNamed;
  const element = document.getElementById('player');
  document.getElementById('stage').append(element);
  const bar = document.getElementById('timeline');
  bar.setAttribute('aria-label', say('时间轴'));
  document.getElementById('play').addEventListener('click', () => {
    runExtra('pause');
  });
  // A drag's moves fold into one seek a display frame: the picture never
  // falls behind the pointer.
  const seekSoon = (moment) => {
    const first = player.seekPending === null;
    player.seekPending = moment;
    if (first) {
      requestAnimationFrame(() => {
        const target = player.seekPending;
        player.seekPending = null;
        if (page.ready && !page.ended) {
          apply(Module._hd_seek(target));
        }
      });
    }
  };
  bar.addEventListener('input', () => seekSoon(Number(bar.value)));
  // With the focus, the bar's keys are a second of media time, the start
  // and the end; the window's keys do not see them.
  bar.addEventListener('keydown', (event) => {
    const second = page.layout.opsPerSecond;
    const keys = {
      ArrowLeft: () => Math.max(Number(bar.value) - second, 0),
      ArrowRight: () => Math.min(Number(bar.value) + second, Number(bar.max)),
      Home: () => 0,
      End: () => Number(bar.max),
    };
    if (keys[event.key] && !event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      event.stopPropagation();
      seekSoon(keys[event.key]());
    }
  });
  const seek = document.getElementById('seek');
  seek.addEventListener('pointermove', (event) => {
    const first = player.previewPending === null;
    player.previewPending = event.clientX;
    if (first) {
      requestAnimationFrame(() => {
        const x = player.previewPending;
        player.previewPending = null;
        if (page.ready && !page.ended && x !== null) {
          preview(momentAt(x), x);
        }
      });
    }
  });
  seek.addEventListener('pointerleave', () => {
    player.previewPending = null;
    document.getElementById('preview').hidden = true;
  });
  document.addEventListener('fullscreenchange', placePointer);
  document.addEventListener('visibilitychange', holdWakeLock);
  document.addEventListener('pointermove', () => {
    if (document.fullscreenElement || player.used) {
      pointerMoved();
    }
  });
  // A click or a key ends a run of the loop, and that is all it does.
  const endsLoop = (event) => {
    if (!page.ready || page.ended) {
      return;
    }
    apply(Module._hd_viewer_acts());
    if (page.inputUsed) {
      event.preventDefault();
      event.stopImmediatePropagation();
      page.swallowClick = event.type === 'pointerdown';
    }
  };
  window.addEventListener('keydown', endsLoop, true);
  window.addEventListener('pointerdown', endsLoop, true);
  // The click that follows a press the loop took is the loop's too.
  window.addEventListener('click', (event) => {
    if (page.swallowClick) {
      page.swallowClick = false;
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  }, true);
}

// While the loop is on (a kiosk, say) and the tab shows, the page holds a
// screen wake lock, so that the screen does not blank. The browser lets it
// go when the tab is hidden; the page takes it again when the tab returns.
const awake = { wanted: false, lock: null, asking: false };

// What the program answered of the loop: on or off.
// The screen is kept awake while the loop shows its runs: a click or key
// that ends a run lets it sleep until the next run begins.
export function followLoop(looping, shows) {
  page.looping = looping;
  if (shows !== awake.wanted) {
    awake.wanted = shows;
    holdWakeLock();
  }
}

async function holdWakeLock() {
  if (!awake.wanted) {
    const lock = awake.lock;
    awake.lock = null;
    await lock?.release();
    return;
  }
  if (awake.lock || awake.asking || document.visibilityState !== 'visible' || !navigator.wakeLock) {
    return;
  }
  awake.asking = true;
  try {
    const lock = await navigator.wakeLock.request('screen');
    lock.addEventListener('release', () => {
      if (awake.lock === lock) {
        awake.lock = null;
      }
    });
    awake.lock = lock;
  } catch (error) {
    // Refused (a policy, a battery saver): the page works as before.
    console.info(`screen wake lock: ${error.message}`);
  } finally {
    awake.asking = false;
  }
  // The loop ended while the browser answered.
  if (!awake.wanted) {
    holdWakeLock();
  }
}

// ?loop (or ?loop=1): the loop is on from the start, as --loop; ?loop=0
// leaves it off.
export function startingLoop() {
  const asked = queryValue('loop');
  if (asked === null || asked === '0') {
    return;
  }
  if (asked !== '' && asked !== '1') {
    console.warn(`?loop=${asked} ignored: ?loop, ?loop=1 or ?loop=0 is expected`);
    return;
  }
  runExtra('loop');
}
