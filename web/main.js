// The page around the program. The program itself (handdraw.js, with its
// WebAssembly inside) decides everything: what each button does, when each
// point is drawn. The window is already in the page's HTML, built from the
// program's window description, which the page carries too (#layout): this
// file fits it to the screen, loads the program, hands it the clicks and the
// display frames, and shows its drawing layer on a canvas.
'use strict';

// How much of each frame the program's own code takes, and when the program
// was ready, for the benchmark scripts and the tests.
const handdrawStats = { frames: 0, busyFrames: 0, maxFrameMs: 0, readyMs: null };

const layout = JSON.parse(document.getElementById('layout').textContent);
const page = {
  layout,
  canvas: document.getElementById('layer'),
  context: null,
  buttons: [],
  ratio: 1,
  scale: 1, // the window's size on the page, against the described size
  grow: false, // the window grows past its described size to fit the page
  ready: false, // the program has loaded
  ended: false,
  framePending: false, // a display frame has been asked for
  states: layout.states, // the numbers of the program's states, by name
  state: layout.states.idle, // the program's answer at the last frame
};

// Emscripten's runtime reads this object when handdraw.js loads.
var Module = {
  onRuntimeInitialized() {
    handdrawStats.readyMs = performance.now();
    page.ready = true;
    document.body.classList.remove('loading');
    document.getElementById('loading').hidden = true;
    begin();
    watchRatio();
    wake();
  },
  onAbort: (what) => failed(what),
};

function loadProgram() {
  const script = document.createElement('script');
  script.src = 'handdraw.js';
  // Not there at all, or there but not a program that can run (a file cut
  // short, say): its error is the window's, not the script element's.
  script.addEventListener('error', () => failed('handdraw.js'));
  window.addEventListener('error', (event) => {
    if (event.filename && new URL(event.filename, location.href).href === script.src) {
      failed(`handdraw.js: ${event.message}`);
    }
  });
  document.body.append(script);
}

// The program could not be loaded: the page says so, and what to do.
function failed(what) {
  if (page.ready) {
    return;
  }
  const loading = document.getElementById('loading');
  loading.hidden = false;
  loading.className = 'failed';
  loading.textContent = `程序没能加载（${what}）。请检查网络连接，然后刷新页面。`;
  document.body.classList.remove('loading');
}

function wireWindow(layout) {
  for (const c of layout.controls.filter((c) => c.kind === 'button')) {
    const button = document.getElementById(c.name);
    button.addEventListener('click', () => {
      if (page.ready && !page.ended) {
        Module._hd_press(c.command);
        wake();
      }
    });
    // The area around it that takes its taps (see fitTapTargets), under
    // the buttons themselves.
    const tap = document.createElement('div');
    tap.className = 'tap';
    tap.id = `tap-${c.name}`;
    tap.addEventListener('click', () => button.click());
    document.getElementById('ground').after(tap);
  }
  // In their tab order, as the page has them.
  page.buttons = [...document.querySelectorAll('#stage button')];
  fitToScreen();
  // While a window is being resized the stage is only scaled; the layer
  // takes its new resolution once the size settles, so that it is not
  // resampled over and over on the way.
  let settling = null;
  window.addEventListener('resize', () => {
    fitToScreen();
    clearTimeout(settling);
    settling = setTimeout(checkRatio, 200);
  });
  document.getElementById('restart').addEventListener('click', begin);
  document.getElementById('error').addEventListener('close', showEnded);
}

// Everything shows at once: on a screen smaller than the window, the whole
// window, with the bar under it, is scaled down to fit, so that a phone
// held either way shows all of it without scrolling. It grows past its
// described size only when asked to (the menu's 放大).
function fitToScreen() {
  const { width, height } = page.layout;
  const bar = document.getElementById('bar');
  const barHeight = bar.offsetHeight + parseFloat(getComputedStyle(bar).marginTop);
  const room = document.documentElement;
  const fit = Math.min(room.clientWidth / width, (room.clientHeight - barHeight) / height);
  page.scale = Math.max(0.1, page.grow ? fit : Math.min(1, fit));
  const scale = page.scale;
  document.getElementById('stage').style.transform = scale !== 1 ? `scale(${scale})` : '';
  const win = document.getElementById('window');
  win.style.width = `${width * scale}px`;
  win.style.height = `${height * scale}px`;
  bar.style.width = `${width * scale}px`;
  fitTapTargets();
}

// A finger needs a target of 44x44 CSS pixels. Where the window is scaled
// down, each button answers taps a little around itself, out of sight: up
// to 44 pixels, as far as the space to its neighbours and the window's
// edges allows, so that no tap lands on the wrong button. Where the
// buttons' row is too tight for that (a phone held upright), the page
// suggests turning the phone.
function fitTapTargets() {
  // At its described size, the window is as described: no more than the
  // buttons take clicks. A pixel more than 44, for browsers that round the
  // target's edges to device pixels.
  const need = page.scale < 1 ? 45 / page.scale : 0;
  const { width, height } = page.layout;
  const buttons = page.layout.controls.filter((c) => c.kind === 'button').sort((a, b) => a.left - b.left);
  let smallest = Infinity;
  buttons.forEach((c, i) => {
    const before = i > 0 ? (c.left - buttons[i - 1].left - buttons[i - 1].width) / 2 : c.left;
    const after = i + 1 < buttons.length ? (buttons[i + 1].left - c.left - c.width) / 2 : width - c.left - c.width;
    const across = Math.max(0, (need - c.width) / 2);
    const left = Math.min(across, before);
    const right = Math.min(across, after);
    // Below the buttons there is the window's edge; above them, the
    // photograph, which takes no taps.
    const below = Math.min(Math.max(0, (need - c.height) / 2), height - c.top - c.height);
    const above = Math.min(Math.max(0, need - c.height - below), c.top);
    const tap = document.getElementById(`tap-${c.name}`).style;
    tap.left = `${c.left - left}px`;
    tap.top = `${c.top - above}px`;
    tap.width = `${c.width + left + right}px`;
    tap.height = `${c.height + above + below}px`;
    smallest = Math.min(smallest, (c.width + left + right) * page.scale, (c.height + above + below) * page.scale);
  });
  document.getElementById('turn').hidden = page.scale >= 1 || smallest >= 44 || innerWidth >= innerHeight;
}

// Starts the program, or starts it again after it ended.
function begin() {
  page.ratio = layerRatio();
  Module._hd_start(page.ratio);
  fitLayer();
  page.ended = false;
  document.getElementById('ended').hidden = true;
  for (const button of page.buttons) {
    button.disabled = false;
  }
  startingPace();
  page.buttons[0].focus({ preventScroll: true });
  wake();
}

// The layer in device pixels, shown at its size in the layout; under it the
// photograph, drawn by the page at the same resolution, so that a saved or
// copied picture is made of the very pixels the page shows.
function fitLayer() {
  const { canvas } = page;
  const ground = document.getElementById('ground');
  for (const c of [canvas, ground]) {
    c.width = Module._hd_layer_width();
    c.height = Module._hd_layer_height();
    c.style.width = `${c.width / page.ratio}px`;
    c.style.height = `${c.height / page.ratio}px`;
  }
  page.context = canvas.getContext('2d');
  page.context.clearRect(0, 0, canvas.width, canvas.height);
  const photo = document.getElementById('photo');
  const ratio = page.ratio;
  photo.decode().then(() => {
    if (ratio === page.ratio) {
      const context = ground.getContext('2d');
      context.imageSmoothingQuality = 'high';
      context.drawImage(photo, 0, 0, photo.naturalWidth * ratio, photo.naturalHeight * ratio);
    }
  });
}

// Display frames are asked for only while the pen draws or commands wait:
// an idle page costs what a blank tab costs. Whatever gives the program
// something to do wakes them.
function wake() {
  if (!page.framePending) {
    page.framePending = true;
    requestAnimationFrame(frame);
  }
}

// The layer's device pixels per pixel of the layout: the screen's, and more
// where the window grows past its described size, so that it stays sharp.
function layerRatio() {
  return (window.devicePixelRatio || 1) * Math.max(1, page.scale);
}

// Zooming, moving to a screen with another scale, or growing the window
// changes the device pixels. The browser keeps the page's pixels through
// that, so the drawings stay, resampled to the new pixels; new marks are
// drawn at the new resolution.
function checkRatio() {
  const ratio = layerRatio();
  if (page.ready && ratio !== page.ratio) {
    page.ratio = ratio;
    Module._hd_rescale(ratio);
    fitLayer();
    showDrawing();
    wake();
  }
}

// Told of every change of the device pixel ratio, without looking at it
// each frame: a media query for the ratio as it is now stops matching.
function watchRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener(
    'change',
    () => {
      checkRatio();
      watchRatio();
    },
    { once: true },
  );
}

function frame() {
  page.framePending = false;
  if (!page.ended) {
    const start = performance.now();
    const state = Module._hd_frame();
    if (state !== page.state) {
      speakState();
    }
    page.state = state;
    showDrawing();
    const spent = performance.now() - start;
    handdrawStats.frames += 1;
    if (state === page.states.busy) {
      handdrawStats.busyFrames += 1;
      handdrawStats.maxFrameMs = Math.max(handdrawStats.maxFrameMs, spent);
    }
    const { busy, ended, endedByError } = page.states;
    document.body.classList.toggle('busy', state === busy);
    if (state === ended || state === endedByError) {
      end(state === endedByError);
    } else if (state === busy && !Module._hd_paused()) {
      wake();
    }
  }
}

// Copies the part of the layer that changed since the last frame.
function showDrawing() {
  // The program's memory may grow during a call, and a view taken before it
  // would be left on the old memory: every view is taken after the calls.
  const rect = Module._hd_take_dirty();
  const pixels = Module._hd_dirty_pixels();
  const [x, y, width, height] = new Int32Array(Module.HEAP32.buffer, rect, 4);
  if (width <= 0 || height <= 0) {
    return;
  }
  const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, pixels, width * height * 4);
  page.context.putImageData(new ImageData(bytes, width, height), x, y);
}

function end(byError) {
  page.ended = true;
  document.body.classList.remove('busy');
  for (const button of page.buttons) {
    button.disabled = true;
  }
  if (!byError) {
    showEnded();
    return;
  }
  // The desktop's message box: the program's name over the error's report.
  document.getElementById('error-title').textContent = Module.UTF8ToString(
    Module._hd_program_name(),
  );
  document.getElementById('error-text').textContent = Module.UTF8ToString(
    Module._hd_error_message(),
  );
  document.getElementById('error').showModal();
}

function showEnded() {
  const ended = document.getElementById('ended');
  ended.hidden = false;
  document.getElementById('restart').focus();
}

// ------------------------------------------------------------------ extras
//
// What the page offers beyond the window: the same commands as the desktop
// program's keys and context menu, from one table. The window itself keeps
// its described look; the menu button sits outside it.

// What each of the window description's extra commands does here.
const extraRuns = {
  save: savePicture,
  copy: copyPicture,
  faster: () => pen(() => Module._hd_faster()),
  slower: () => pen(() => Module._hd_slower()),
  describedPace: () => pen(() => Module._hd_described_pace()),
  finish: () => Module._hd_finish(),
  dropWaiting: () => Module._hd_drop_waiting(),
  pause: togglePause,
  step: () => Module._hd_step(),
  fullScreen: toggleFullScreen,
  keys: showKeys,
};

// The extra commands, as the window description lists them, each with its
// run.
let extras = [];

// The key as the table names it, from a keyboard event.
function keyName(event) {
  if (event.ctrlKey || event.metaKey) {
    return event.altKey ? null : `Ctrl+${event.key.toUpperCase()}`;
  }
  if (event.altKey) {
    return null;
  }
  // As the window description writes keys: the keypad's as Num+.
  const byCode = { NumpadAdd: 'Num++', NumpadSubtract: 'Num+-', Numpad0: 'Num+0', NumpadDecimal: '.' };
  const byKey = { Escape: 'Esc' };
  return byCode[event.code] ?? byKey[event.key] ??
    (event.key.length === 1 ? event.key.toUpperCase() : event.key);
}

function buildExtras() {
  extras = page.layout.extras.map((extra) => ({ ...extra, run: extraRuns[extra.name] }));
  const menu = document.getElementById('menu');
  const table = document.getElementById('keys-table');
  for (const extra of extras) {
    const item = document.createElement('button');
    item.type = 'button';
    item.setAttribute('role', 'menuitem');
    item.append(extra.text);
    const key = document.createElement('kbd');
    key.textContent = extra.keys[0];
    item.append(key);
    item.addEventListener('click', () => {
      closeMenu();
      runExtra(extra);
    });
    menu.append(item);
    const row = table.insertRow();
    row.insertCell().textContent = extra.text;
    row.insertCell().textContent = extra.keys.join(', ');
  }
  // The page's own: the window grows to fit a large page, for as long as
  // the page is open. Its described size is the default.
  const grow = document.createElement('button');
  grow.type = 'button';
  grow.id = 'grow';
  grow.setAttribute('role', 'menuitemcheckbox');
  grow.setAttribute('aria-checked', 'false');
  grow.textContent = '放大到页面大小';
  grow.addEventListener('click', () => {
    closeMenu();
    page.grow = !page.grow;
    grow.setAttribute('aria-checked', String(page.grow));
    fitToScreen();
    checkRatio();
  });
  menu.append(grow);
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
  const button = document.getElementById('menu-button');
  button.addEventListener('click', () => {
    const r = button.getBoundingClientRect();
    menu.hidden ? openMenu(r.right, r.bottom + 4, true) : closeMenu();
  });
  // A right click on the window opens the same menu, not the browser's,
  // whose "save image" would save the bare photograph.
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

function runExtra(extra) {
  if (extra.run === showKeys || extra.run === toggleFullScreen || (page.ready && !page.ended)) {
    extra.run();
    wake();
  }
}

function openMenu(x, y, fromRight) {
  const menu = document.getElementById('menu');
  menu.hidden = false;
  const width = menu.offsetWidth;
  menu.style.left = `${Math.max(0, Math.min(fromRight ? x - width : x, innerWidth - width))}px`;
  menu.style.top = `${Math.max(0, Math.min(y, innerHeight - menu.offsetHeight))}px`;
  menu.querySelector('button').focus();
}

function closeMenu() {
  document.getElementById('menu').hidden = true;
}

// ?pace=OPS: the pen's pace at start, a whole number from 1 to 10000000.
// Given twice, the first counts; written in other letters, it is not this
// parameter. Either way the console says so, as for a bad value.
function startingPace() {
  const query = new URLSearchParams(location.search);
  for (const name of new Set(query.keys())) {
    if (name !== 'pace' && name.toLowerCase() === 'pace') {
      console.warn(`?${name}= ignored: the parameter is written pace`);
    }
  }
  const all = query.getAll('pace');
  if (all.length > 1) {
    console.warn(`?pace= given ${all.length} times: the first, ${all[0]}, counts`);
  }
  const asked = query.get('pace');
  if (asked !== null && !(/^[0-9]+$/.test(asked) && Module._hd_start_pace(Number(asked)))) {
    console.warn(`?pace=${asked} ignored: a whole number from 1 to 10000000 is expected`);
  }
}

function pen(step) {
  step();
  speak(Module.UTF8ToString(Module._hd_pace_announcement()));
}

function togglePause() {
  Module._hd_set_paused(Module._hd_paused() ? 0 : 1);
  speak(Module.UTF8ToString(Module._hd_pause_announcement()));
}

function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(() => notice('这个浏览器不能全屏', true));
  }
}

function showKeys() {
  document.getElementById('keys').showModal();
}

// Screen readers hear when a figure starts and finishes, when the pen pauses
// and that the program ended; the drawing layer says what it shows.
function speak(text) {
  document.getElementById('status').textContent = text;
}

// What became of something the user asked for (a save, a copy): shown under
// the window, where the loading message was, for a while, and spoken.
let noticeTimer = null;
function notice(text, trouble = false) {
  const shown = document.getElementById('notice');
  shown.textContent = text;
  shown.classList.toggle('failed', trouble);
  shown.hidden = false;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => {
    shown.hidden = true;
  }, 8000);
  speak(text);
}

function speakState() {
  const said = Module.UTF8ToString(Module._hd_take_announcement());
  if (said) {
    speak(said);
  }
  document.getElementById('layer').setAttribute(
    'aria-label',
    Module.UTF8ToString(Module._hd_description()),
  );
}

// The picture as the window shows it, without the buttons: the ground, the
// photograph, the labels and the drawings over the figures' whole reach, at
// the drawing layer's device resolution.
function picture() {
  const { canvas, ratio } = page;
  const out = document.createElement('canvas');
  out.width = canvas.width;
  out.height = canvas.height;
  const context = out.getContext('2d');
  context.fillStyle = page.layout.backColour;
  context.fillRect(0, 0, out.width, out.height);
  context.drawImage(document.getElementById('ground'), 0, 0);
  context.textBaseline = 'top';
  for (const c of page.layout.controls.filter((c) => c.kind === 'label')) {
    context.fillStyle = c.foreColour;
    context.font = `bold ${c.fontPixels * ratio}px "Handdraw Kai"`;
    context.fillText(c.caption, c.left * ratio, c.top * ratio);
  }
  context.drawImage(canvas, 0, 0);
  return out;
}

function pictureName() {
  const d = new Date();
  return Module.UTF8ToString(Module._hd_picture_name(d.getFullYear(), d.getMonth() + 1,
    d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()));
}

function pictureBlob() {
  return new Promise((done) => picture().toBlob(done, 'image/png'));
}

// A page cannot learn whether the browser saved a download (it may ask
// where, be told no, or block downloads): the page says it handed the
// picture over, which is all it knows.
async function savePicture() {
  const blob = await pictureBlob();
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = pictureName();
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  notice(`图片已交给浏览器下载：${link.download}`);
}

async function copyPicture() {
  if (!navigator.clipboard?.write || typeof ClipboardItem === 'undefined') {
    notice('这个浏览器不能复制图片', true);
    return;
  }
  try {
    await navigator.clipboard.write([new ClipboardItem({ 'image/png': pictureBlob() })]);
    notice('图片已复制');
  } catch (error) {
    notice(
      error.name === 'NotAllowedError' ? '图片没有复制：浏览器不许这个页面使用剪贴板' : `图片没有复制：${error.message}`,
      true,
    );
  }
}

// ------------------------------------------------------------------ start

// The buttons show from the start, and wait, disabled, for the program.
wireWindow(page.layout);
buildExtras();
loadProgram();
// Served, the page is an app a browser can install, and keeps itself for
// use offline. Opened from a file it is neither: no browser reads an app
// manifest or runs a service worker from there, and asking is an error.
if (location.protocol !== 'file:') {
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  navigator.serviceWorker?.register('sw.js').catch((error) => console.info(`offline copy: ${error.message}`));
}
