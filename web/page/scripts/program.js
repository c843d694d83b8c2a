// The program in the page: loading it, handing it the clicks, the extra
// commands and the display frames, and showing what it answers. The program
// itself (handdraw.js, with its WebAssembly inside) decides everything: what
// each button does, when each point is drawn, what screen readers are told.
// Every call into it that may change something answers with one record
// (apply), read once.

import { handdrawStats, layerRatio, page, say, screenRatio, speak } from './state.js';

// What the program announces, to the faces that listen (start.js hands
// them in): laidOut, once a start has sized the layer; begun, once the
// start's first answer is shown; answered(playerFlags), after each answer;
// ready, once the module has loaded.
const listeners = [];
export function listen(listener) {
  listeners.push(listener);
}
function announce(what, ...args) {
  for (const listener of listeners) {
    listener[what]?.(...args);
  }
}

// Emscripten's runtime reads this object, a global, when handdraw.js loads,
// and adds the program's functions to it; the page calls them through it.
globalThis.Module = {
  onRuntimeInitialized() {
    handdrawStats.readyMs = performance.now();
    page.ready = true;
    document.body.classList.remove('loading');
    document.getElementById('loading').hidden = true;
    begin();
    announce('ready');
  },
  onAbort: (what) => failed(what),
};

export function loadProgram() {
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
  loading.textContent = say('程序没能加载（%1）。请检查网络连接，然后刷新页面。', what);
  document.body.classList.remove('loading');
}

// Starts the program, or starts it again after it ended.
export function begin() {
  page.ratio = layerRatio();
  page.screenRatio = screenRatio();
  const answer = Module._hd_start(page.ratio, page.english ? 1 : 0);
  announce('laidOut');
  page.ended = false;
  document.getElementById('ended').hidden = true;
  for (const button of page.buttons) {
    button.disabled = false;
  }
  page.buttons[0].focus({ preventScroll: true });
  apply(answer);
  announce('begun');
}

// A button's Click.
export function press(command) {
  if (page.ready && !page.ended) {
    apply(Module._hd_press(command));
  }
}

// Display frames are asked for only while the program says the pen draws:
// an idle or paused page costs what a blank tab costs.
function wake() {
  if (!page.framePending && page.framesNeeded) {
    page.framePending = true;
    requestAnimationFrame(frame);
  }
}

function frame() {
  page.framePending = false;
  if (page.ended) {
    return;
  }
  const start = performance.now();
  apply(Module._hd_frame());
  const spent = performance.now() - start;
  handdrawStats.frames += 1;
  if (page.state === page.states.busy) {
    handdrawStats.busyFrames += 1;
    handdrawStats.maxFrameMs = Math.max(handdrawStats.maxFrameMs, spent);
  }
}

// What the program answered: the state, the changed part of the layer with
// its pixels, the words for screen readers, and whether frames are needed.
// The program's memory may grow during a call, and a view taken before it
// would be left on the old memory: every view is taken after the call.
export function apply(answer) {
  const [state, nextFrameMs, stateChanged, x, y, width, height, pixels, said, shows,
    inputUsed, playerFlags] = new Int32Array(Module.HEAP32.buffer, answer, 12);
  if (width > 0 && height > 0) {
    const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, pixels, width * height * 4);
    page.context.putImageData(new ImageData(bytes, width, height), x, y);
  }
  const words = Module.UTF8ToString(said);
  if (words) {
    speak(words);
  }
  const description = Module.UTF8ToString(shows);
  if (description) {
    page.canvas.setAttribute('aria-label', description);
  }
  page.state = state;
  page.framesNeeded = nextFrameMs === 0;
  page.inputUsed = inputUsed === 1;
  announce('answered', playerFlags);
  // Idle in the loop: one timer to its next figure, no frames meanwhile.
  clearTimeout(page.wakeTimer);
  if (nextFrameMs > 0) {
    page.wakeTimer = setTimeout(() => {
      if (!page.ended) {
        apply(Module._hd_frame());
      }
    }, nextFrameMs);
  }
  const { busy, ended, endedByError } = page.states;
  document.body.classList.toggle('busy', state === busy);
  if (stateChanged && (state === ended || state === endedByError)) {
    end(state === endedByError);
    return;
  }
  wake();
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
  document.getElementById('error-title').textContent = page.layout.programName;
  document.getElementById('error-text').textContent = Module.UTF8ToString(Module._hd_error_message());
  document.getElementById('error').showModal();
}

export function showEnded() {
  const ended = document.getElementById('ended');
  ended.hidden = false;
  document.getElementById('restart').focus();
}
