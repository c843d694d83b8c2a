// What the page tells its user, and the picture out of the page: saved as a
// download, or copied.

import { page, say } from './program.js';

// Screen readers hear when a figure starts and finishes, when the pen pauses
// and that the program ended; the drawing layer says what it shows.
export function speak(text) {
  document.getElementById('status').textContent = text;
}

// What became of something the user asked for (a save, a copy): shown under
// the window, where the loading message was, for a while, and spoken.
let noticeTimer = null;
export function notice(text, trouble = false) {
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

// The picture as the window shows it, without the buttons: the ground, the
// photograph, the labels and the drawings over the figures' whole reach, at
// the drawing layer's device resolution.
export function picture() {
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

// The name a picture (or, with `animation`, an animation) is offered under.
function pictureName(animation = false) {
  const d = new Date();
  return Module.UTF8ToString(Module._hd_picture_name(d.getFullYear(), d.getMonth() + 1,
    d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds(), animation ? 1 : 0));
}

// Hands a file to the browser as a download.
function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function pictureBlob() {
  return new Promise((done) => picture().toBlob(done, 'image/png'));
}

// A page cannot learn whether the browser saved a download (it may ask
// where, be told no, or block downloads): the page says it handed the
// picture over, which is all it knows.
export async function savePicture() {
  const name = pictureName();
  download(await pictureBlob(), name);
  notice(say('图片已交给浏览器下载：%1', name));
}

// The recorder: a module of its own (recorder/recorder.js) and the still
// picture its frames are drawn over, fetched the first time the viewer
// saves an animation, never before.
let recorder = null;
// A recorder file that never arrived: the first save needs the network.
const notDownloaded = (file) => new Error(say('录制程序 %1 没能下载（第一次保存动画时才下载，需要网络）', file));
function loadRecorder() {
  const script = 'recorder/recorder.js';
  recorder ??= new Promise((done, fail) => {
    const element = document.createElement('script');
    element.src = script;
    // A script that arrived broken loads, but defines nothing.
    element.onload = () => (typeof HanddrawRecorder === 'function'
      ? HanddrawRecorder().then(done, fail)
      : fail(new Error(say('录制程序 %1 下载得不完整', script))));
    element.onerror = () => fail(notDownloaded(script));
    document.head.append(element);
  }).then(async (module) => {
    const ground = 'recorder/recording-ground.webp';
    // Asked of the server again each time, so that a copy that arrived
    // damaged is not the one used again.
    const answer = await fetch(ground, { cache: 'no-cache' }).catch(() => {
      throw notDownloaded(ground);
    });
    if (!answer.ok) {
      throw new Error(`${ground}: ${answer.status}`);
    }
    return { module, ground: new Uint8Array(await answer.arrayBuffer()) };
  });
  recorder.catch(() => {
    recorder = null; // the next save asks again
  });
  return recorder;
}

// The timeline's figures recorded as the desktop's --record records them,
// at the described pace, and handed to the browser as a download.
export async function saveAnimation() {
  const figures = [];
  for (let i = 0; i < Module._hd_figures_shown_count(); i += 1) {
    figures.push(Module._hd_figure_shown(i));
  }
  if (figures.length === 0) {
    notice(say('时间轴是空的：先画一个图形'), true);
    return;
  }
  notice(say('正在录制动画…'));
  let loaded;
  try {
    loaded = await loadRecorder();
  } catch (error) {
    notice(say('动画没有保存：%1', error.message), true);
    return;
  }
  // The notice shows before the recording holds the page for a moment.
  await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
  const { module, ground } = loaded;
  const ids = module._malloc(figures.length * 4);
  const still = module._malloc(ground.length);
  module.HEAP32.set(figures, ids >> 2);
  module.HEAPU8.set(ground, still);
  const result = module._hr_record(ids, figures.length, still, ground.length, page.english ? 1 : 0);
  module._free(ids);
  module._free(still);
  const [bytes, size, problem] = new Int32Array(module.HEAP32.buffer, result, 3);
  const why = module.UTF8ToString(problem);
  if (why) {
    // Whatever went wrong (a picture damaged on its way, memory run out),
    // the next save starts from a fresh download and a fresh module.
    recorder = null;
    notice(say('动画没有保存：%1', why), true);
    return;
  }
  const name = pictureName(true);
  download(new Blob([module.HEAPU8.slice(bytes, bytes + size)], { type: 'image/webp' }), name);
  notice(say('动画已交给浏览器下载：%1', name));
}

export async function copyPicture() {
  if (!navigator.clipboard?.write || typeof ClipboardItem === 'undefined') {
    notice(say('这个浏览器不能复制图片'), true);
    return;
  }
  try {
    await navigator.clipboard.write([new ClipboardItem({ 'image/png': pictureBlob() })]);
    notice(say('图片已复制'));
  } catch (error) {
    const why = error.name === 'NotAllowedError' ? say('浏览器不许这个页面使用剪贴板') : error.message;
    notice(say('图片没有复制：%1', why), true);
  }
}
