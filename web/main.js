// The page around the program. The program itself (handdraw.wasm) decides
// everything: the layout, what each button does, when each point is drawn.
// This file builds the controls from its window description, hands it the
// clicks and the display frames, and shows its drawing layer on a canvas.
'use strict';

// How much of each frame the program's own code takes, for the benchmark
// script and the tests.
const handdrawStats = { frames: 0, busyFrames: 0, maxFrameMs: 0 };

const page = {
  layout: null,
  canvas: document.getElementById('layer'),
  context: null,
  buttons: [],
  ratio: 1,
  ended: false,
  states: null, // the numbers of the program's states, by name
  state: null, // the program's answer at the last frame
};

// Emscripten's runtime reads this object when handdraw.js loads.
var Module = {
  onRuntimeInitialized() {
    page.layout = JSON.parse(Module.UTF8ToString(Module._hd_layout()));
    page.states = page.layout.states;
    page.state = page.states.idle;
    buildWindow(page.layout);
    begin();
    requestAnimationFrame(frame);
  },
};

function buildWindow(layout) {
  document.title = layout.caption.split(' ')[0];
  const win = document.getElementById('window');
  const stage = document.getElementById('stage');
  win.style.background = layout.backColour;
  stage.style.width = `${layout.width}px`;
  stage.style.height = `${layout.height}px`;
  const place = (element, c) => {
    element.id = c.name;
    element.textContent = c.caption;
    element.style.left = `${c.left}px`;
    element.style.top = `${c.top}px`;
    element.style.width = `${c.width}px`;
    element.style.height = `${c.height}px`;
    return element;
  };
  for (const c of layout.controls.filter((c) => c.kind === 'label')) {
    const label = place(document.createElement('div'), c);
    label.className = 'label';
    label.style.color = c.foreColour;
    label.style.background = layout.backColour;
    label.style.fontSize = `${c.fontPixels}px`;
    stage.append(label);
  }
  // The buttons go into the page in their tab order, so Tab follows it.
  const buttons = layout.controls.filter((c) => c.kind === 'button');
  buttons.sort((a, b) => a.tabIndex - b.tabIndex);
  for (const c of buttons) {
    const button = place(document.createElement('button'), c);
    button.type = 'button';
    button.addEventListener('click', () => {
      if (!page.ended) {
        Module._hd_press(c.command);
      }
    });
    stage.append(button);
    page.buttons.push(button);
  }
  fitToScreen();
  window.addEventListener('resize', fitToScreen);
  document.getElementById('restart').addEventListener('click', begin);
  document.getElementById('error').addEventListener('close', showEnded);
}

// Everything shows at once; on a screen narrower than the window, the whole
// window is scaled down to fit.
function fitToScreen() {
  const { width, height } = page.layout;
  const scale = Math.min(1, document.documentElement.clientWidth / width);
  document.getElementById('stage').style.transform = scale < 1 ? `scale(${scale})` : '';
  const win = document.getElementById('window');
  win.style.width = `${width * scale}px`;
  win.style.height = `${height * scale}px`;
}

// Starts the program, or starts it again after it ended.
function begin() {
  page.ratio = window.devicePixelRatio || 1;
  Module._hd_start(page.ratio);
  fitLayer();
  page.ended = false;
  document.getElementById('ended').hidden = true;
  for (const button of page.buttons) {
    button.disabled = false;
  }
  page.buttons[0].focus();
}

// The layer in device pixels, shown at its size in the layout.
function fitLayer() {
  const { canvas } = page;
  canvas.width = Module._hd_layer_width();
  canvas.height = Module._hd_layer_height();
  canvas.style.width = `${canvas.width / page.ratio}px`;
  canvas.style.height = `${canvas.height / page.ratio}px`;
  page.context = canvas.getContext('2d');
  page.context.clearRect(0, 0, canvas.width, canvas.height);
}

function frame() {
  // Zooming, or moving to a screen with another scale, changes the device
  // pixels: as on the desktop, drawings made for the old ones are lost.
  const ratio = window.devicePixelRatio || 1;
  if (ratio !== page.ratio) {
    page.ratio = ratio;
    Module._hd_rescale(ratio);
    fitLayer();
  }
  if (!page.ended) {
    const start = performance.now();
    const state = Module._hd_frame();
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
    }
  }
  requestAnimationFrame(frame);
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
