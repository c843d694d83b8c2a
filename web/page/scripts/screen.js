// The window on the screen: its buttons wired to the program, fitted to the
// screen with finger-sized targets, and the drawing layer at the screen's
// device pixels.

import { layerRatio, page, screenRatio } from './state.js';
import { apply, begin, press, showEnded } from './program.js';

// The window's buttons, as the page's HTML has them.
export function wireWindow(layout) {
  for (const c of layout.controls.filter((c) => c.kind === 'button')) {
    const button = document.getElementById(c.name);
    button.addEventListener('click', () => press(c.command));
    // The area around it that takes its taps (see fitTapTargets), under
    // the buttons themselves.
    const tap = document.createElement('div');
    tap.className = 'tap';
    tap.id = `tap-${c.name}`;
    tap.addEventListener('click', () => button.click());
    document.getElementById('ground').after(tap);
  }
  // In their tab order, as the page has them.
  page.buttons = [...document.querySelectorAll('#stage > button')];
  fitToScreen();
  // While a window is being resized the stage is only scaled; the layer
  // takes its new resolution once the size settles, so that it is not
  // resampled over and over on the way.
  let settling = null;
  const refit = () => {
    fitToScreen();
    clearTimeout(settling);
    settling = setTimeout(checkRatio, 200);
  };
  window.addEventListener('resize', refit);
  // Full screen fits by default, whatever G said in the page; back in the
  // page, what G said there holds again.
  document.addEventListener('fullscreenchange', () => {
    if (document.fullscreenElement) {
      page.fitInPage = page.fitAsked;
      page.fitAsked = null;
    } else {
      page.fitAsked = page.fitInPage;
    }
    refit();
  });
  document.getElementById('restart').addEventListener('click', begin);
  document.getElementById('error').addEventListener('close', showEnded);
}

// Everything shows at once: on a screen smaller than the window, the whole
// window, with the bar under it, is scaled down to fit, so that a phone
// held either way shows all of it without scrolling. It grows past its
// described size to fit the page when asked (G, or the menu's 适合窗口大小),
// and by default in full screen; the drawing layer then takes the device
// pixels it covers, so that it stays sharp.
// Whether the window grows to fit the page: as the viewer said, else in full
// screen.
export function fits() {
  return page.fitAsked ?? Boolean(document.fullscreenElement);
}

export function fitToScreen() {
  const { width, height } = page.layout;
  const bar = document.getElementById('bar');
  const barHeight = bar.offsetHeight + parseFloat(getComputedStyle(bar).marginTop);
  const room = document.documentElement;
  const fit = Math.min(room.clientWidth / width, (room.clientHeight - barHeight) / height);
  page.scale = Math.max(0.1, fits() ? fit : Math.min(1, fit));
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

// The layer in device pixels, shown at its size in the layout; under it the
// photograph, drawn by the page at the same resolution, so that a saved or
// copied picture is made of the very pixels the page shows.
export function fitLayer() {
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

// Zooming, moving to a screen with another scale, or growing the window
// changes the device pixels. The browser keeps the page's pixels through
// a zoom or another screen, so the drawings stay, resampled to the new
// pixels; new marks are drawn at the new resolution. Where only the
// window's own scale changed (fitting, full screen and back), the drawings
// are drawn again at the new resolution, sharp: exactly the figures' own.
export function checkRatio() {
  const ratio = layerRatio();
  if (page.ready && ratio !== page.ratio) {
    const zoomed = screenRatio() !== page.screenRatio;
    page.ratio = ratio;
    page.screenRatio = screenRatio();
    const answer = Module._hd_rescale(ratio);
    fitLayer();
    apply(answer);
    if (!zoomed) {
      apply(Module._hd_show_again());
    }
  }
}

// Told of every change of the device pixel ratio, without looking at it
// each frame: a media query for the ratio as it is now stops matching.
export function watchRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener(
    'change',
    () => {
      checkRatio();
      watchRatio();
    },
    { once: true },
  );
}
