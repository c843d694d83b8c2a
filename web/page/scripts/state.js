// What every part of the page shares, and imports nothing: the page's state,
// the program's words in the reader's language, the status line screen
// readers hear, the page's parameters and the layer's resolution. The
// program's module (program.js) sits on this; the faces (screen, picture,
// timeline, extras) on both; start.js wires them together.

// How much of each frame the program's own code takes, and when the program
// was ready, for the benchmark scripts and the tests.
export const handdrawStats = { frames: 0, busyFrames: 0, maxFrameMs: 0, readyMs: null };

const layout = JSON.parse(document.getElementById('layout').textContent);
export const page = {
  layout,
  canvas: document.getElementById('layer'),
  context: null,
  buttons: [],
  ratio: 1,
  screenRatio: 1, // the screen's device pixel ratio the layer was last fitted to
  scale: 1, // the window's size on the page, against the described size
  fitAsked: null, // the viewer's G (fit to the page) or its undoing; null: the default
  fitInPage: null, // what G said in the page, while full screen fits by default
  ready: false, // the program has loaded
  ended: false,
  framePending: false, // a display frame has been asked for
  framesNeeded: false, // the program's answer: the pen draws
  states: layout.states, // the numbers of the program's states, by name
  state: layout.states.idle, // the program's state at its last answer
  looping: false, // the loop is on (the program's answer)
};

// The reader's language, by the program's own rule (the tests hold the two
// to the same answers): English where the browser asks for English before
// any Chinese; else Chinese, the program's own. The described window's
// captions never change.
export function englishFor(languages) {
  for (const tag of languages) {
    const language = tag.toLowerCase().split(/[-_.@]/)[0];
    if (language === 'zh' || language === 'en') {
      return language === 'en';
    }
  }
  return false;
}
page.english = englishFor(navigator.languages ?? [navigator.language]);

// The program's words in the reader's language: `source`, the Chinese text
// as the program's catalogue has it, with %1, %2, ... filled in.
export function say(source, ...args) {
  const text = page.english ? (page.layout.english[source] ?? source) : source;
  return text.replace(/%([1-9])/g, (placeholder, n) => args[n - 1] ?? placeholder);
}

// The page's own texts in its HTML, in the reader's language: each element
// marked data-words says its text, data-words-title its title and
// data-words-label its accessible name.
export function speakPage() {
  if (!page.english) {
    return;
  }
  document.documentElement.lang = 'en';
  for (const element of document.querySelectorAll('[data-words]')) {
    element.textContent = say(element.textContent);
  }
  for (const element of document.querySelectorAll('[data-words-title]')) {
    element.title = say(element.title);
  }
  for (const element of document.querySelectorAll('[data-words-label]')) {
    element.setAttribute('aria-label', say(element.getAttribute('aria-label')));
  }
}

// Screen readers hear when a figure starts and finishes, when the pen pauses
// and that the program ended; the drawing layer says what it shows.
export function speak(text) {
  document.getElementById('status').textContent = text;
}

// The value of the page's parameter ?NAME=VALUE ('' for a bare ?NAME), or
// null where it is not given. Given twice, the first counts; written in other
// letters, it is not this parameter. Either way the console says so, as it
// says a bad value.
export function queryValue(name) {
  const query = new URLSearchParams(location.search);
  for (const given of new Set(query.keys())) {
    if (given !== name && given.toLowerCase() === name) {
      console.warn(`?${given}= ignored: the parameter is written ${name}`);
    }
  }
  const all = query.getAll(name);
  if (all.length > 1) {
    console.warn(`?${name}= given ${all.length} times: the first, ${all[0]}, counts`);
  }
  return all.length > 0 ? all[0] : null;
}

// The layer's device pixels per pixel of the layout: the screen's, and more
// where the window grows past its described size, so that it stays sharp.
export function layerRatio() {
  return screenRatio() * Math.max(1, page.scale);
}

// The screen's device pixels per CSS pixel, zoom included.
export function screenRatio() {
  return window.devicePixelRatio || 1;
}
