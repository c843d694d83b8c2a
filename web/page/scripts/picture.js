// What the page tells its user, and the picture out of the page: saved as a
// download, or copied.

import { page, say, speak } from './state.js';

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

// The name a picture (or, given its format's number, an animation) is
// offered under.
function pictureName(format = -1) {
  const d = new Date();
  return Module.UTF8ToString(Module._hd_picture_name(d.getFullYear(), d.getMonth() + 1,
    d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds(), format));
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

// An animation format, by the core's number: its ending and media type.
function formatOf(number) {
  const [ending, type] = Module.UTF8ToString(Module._hd_animation_format(number)).split(' ');
  return { ending, type };
}

// The choices as a first save offers them: the whole timeline, WebP, the
// described size and pace, the program's hold, looping.
function firstChoices() {
  return { part: 0, format: 0, scale: 1, pace: 'described', hold: page.layout.recording.holdMs / 1000, once: false };
}

// What the viewer chose last in this visit (nothing is kept beyond it).
let chosen = null;

// The save dialog: what to save, in which format, how large, at which pace,
// how long the finished picture holds, and whether it plays once. Answers
// the choices, or nothing when cancelled.
function askAnimation() {
  chosen ??= firstChoices();
  const { sizes, maxHoldMs } = page.layout.recording;
  const dialog = document.getElementById('animation');
  const form = dialog.querySelector('form');
  const says = document.getElementById('animation-says');
  form.elements.part.value = String(chosen.part);
  form.elements.format.value = String(chosen.format);
  form.elements.hold.value = String(chosen.hold);
  form.elements.hold.max = String(maxHoldMs / 1000);
  form.elements.once.checked = chosen.once;
  const scale = form.elements.scale;
  scale.replaceChildren(...sizes.map(({ width, height }, i) => new Option(
    say('%1 倍（%2 x %3）', i + 1, width, height), String(i + 1))));
  scale.value = String(chosen.scale);
  // The pen's pace now, where it is not the described one.
  const pace = form.elements.pace;
  const now = Module._hd_recording_pace();
  const speed = JSON.parse(Module.UTF8ToString(Module._hd_player())).speed;
  pace.replaceChildren(new Option(say('原速'), 'described'),
    ...(speed ? [new Option(say('现在的速度（%1）', speed), String(now))] : []));
  pace.value = speed && chosen.pace !== 'described' ? String(now) : 'described';
  const tell = () => {
    says.textContent = Module.UTF8ToString(Module._hd_animation_part_text(Number(form.elements.part.value)));
  };
  tell();
  form.onchange = tell;
  dialog.returnValue = '';
  dialog.showModal();
  return new Promise((done) => {
    dialog.onclose = () => {
      if (dialog.returnValue !== 'save') {
        done(null);
        return;
      }
      chosen = {
        part: Number(form.elements.part.value),
        format: Number(form.elements.format.value),
        scale: Number(scale.value),
        pace: pace.value,
        hold: Math.min(maxHoldMs / 1000, Math.max(0, Number(form.elements.hold.value) || 0)),
        once: form.elements.once.checked,
      };
      done(chosen);
    };
  });
}

// The recording under way: its worker, ended to cancel; and which save it
// is, so that a save cancelled before its worker started goes no further.
let working = null;
let saves = 0;

// How long the recorder's files may take to arrive, all of them, before the
// save gives up and says which one did not come: the largest is under a
// megabyte.
const kDownloadSeconds = 20;

// What went wrong with a file of the recorder's, in the reader's words; or
// nothing.
function troubleWords({ missing, broken, stalled }) {
  if (missing) {
    return navigator.onLine ? say('录制程序 %1 没能下载（第一次保存动画时才下载，需要网络）', missing)
      : say('离线：这种格式还没有存下来');
  }
  if (broken) {
    return say('录制程序 %1 下载得不完整', broken);
  }
  if (stalled) {
    return say('录制程序 %1 在 %2 秒内没有下载完', stalled, kDownloadSeconds);
  }
  return '';
}

// Whether the recorder's worker arrives, whole: nothing if so, else what
// became of it (not there, cut short, or still on its way after a while).
// Asked before the worker is started, so that a file that is not there is
// an answer here rather than an error the browser reports by itself.
async function workerArrival() {
  const name = 'recorder/worker.js';
  let answer = null;
  try {
    answer = await fetch(name, { cache: 'no-cache', signal: AbortSignal.timeout(kDownloadSeconds * 1000) });
    if (!answer.ok) {
      return { missing: name };
    }
    await answer.arrayBuffer();
    return null;
  } catch (error) {
    if (error.name === 'TimeoutError') {
      return { stalled: name };
    }
    // Cut short on its way, or not to be had at all.
    return answer ? { broken: name } : { missing: name };
  }
}

// A worker that failed, or stayed silent, before it said anything: its
// file went wrong on a second asking, or arrived whole and does not run.
async function workerTrouble() {
  return (await workerArrival()) ?? { broken: 'recorder/worker.js' };
}

// Progress under the window, with a way to cancel: spoken once as it
// starts, then only shown, each whole percent.
let shownPercent = -1;
function showProgress(fraction) {
  const percent = Math.floor(fraction * 100);
  if (percent === shownPercent) {
    return;
  }
  const shown = document.getElementById('notice');
  if (shownPercent < 0) {
    notice(say('正在录制动画…'));
  }
  shownPercent = percent;
  clearTimeout(noticeTimer);
  shown.classList.remove('failed');
  shown.textContent = say('正在录制动画… %1%', percent);
  const cancel = document.createElement('button');
  cancel.type = 'button';
  cancel.textContent = say('取消');
  cancel.onclick = () => {
    saves += 1;
    working?.terminate();
    working = null;
    shown.hidden = true;
    speak(say('动画没有保存：%1', say('已取消')));
  };
  shown.append(' ', cancel);
}

// The part of the timeline the viewer chose, recorded in a worker as the
// desktop's --record records it, and handed to the browser as a download.
// `choices` as the dialog gives them (any left out as a first save offers
// them); without, the dialog asks.
export async function saveAnimation(choices) {
  if (Module._hd_figures_shown_count() === 0) {
    notice(say('时间轴是空的：先画一个图形'), true);
    return;
  }
  const asked = choices ? { ...firstChoices(), ...choices } : await askAnimation();
  if (!asked) {
    return;
  }
  // The moment it starts at, how many figures, and the figures.
  const at = Module._hd_animation_part(asked.part) / 8;
  const [from, count] = Module.HEAPF64.subarray(at, at + 2);
  const figures = Array.from(Module.HEAPF64.subarray(at + 2, at + 2 + count));
  working?.terminate();
  working = null;
  saves += 1;
  const save = saves;
  shownPercent = -1;
  showProgress(0);
  const trouble = await workerArrival();
  if (save !== saves) {
    return; // cancelled meanwhile, or another save began
  }
  if (trouble) {
    notice(say('动画没有保存：%1', troubleWords(trouble)), true);
    return;
  }
  const worker = new Worker('recorder/worker.js');
  working = worker;
  const format = formatOf(asked.format);
  let waitingFor = 'recorder/worker.js';
  let heard = false;
  let stalled = null;
  const answer = await new Promise((done) => {
    stalled = setTimeout(() => (heard ? done({ stalled: waitingFor }) : workerTrouble().then(done)),
      kDownloadSeconds * 1000);
    worker.onmessage = ({ data }) => {
      heard = true;
      if ('fetching' in data) {
        waitingFor = data.fetching;
      } else if ('loaded' in data) {
        clearTimeout(stalled);
      } else if ('progress' in data) {
        if (working === worker) {
          showProgress(data.progress);
        }
      } else {
        done(data);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (heard) {
        done({ problem: event.message || say('录制程序出错') });
      } else {
        workerTrouble().then(done);
      }
    };
    worker.postMessage({
      format: format.ending,
      figures,
      scale: asked.scale,
      pace: asked.pace === 'described' ? 0 : Number(asked.pace),
      holdMs: Math.round(asked.hold * 1000),
      once: asked.once,
      from,
      english: page.english,
    });
  });
  clearTimeout(stalled);
  worker.terminate();
  if (working !== worker) {
    return; // cancelled meanwhile
  }
  working = null;
  const why = answer.problem ?? troubleWords(answer);
  if (why) {
    notice(say('动画没有保存：%1', why), true);
    return;
  }
  const name = pictureName(asked.format);
  download(new Blob([answer.bytes], { type: format.type }), name);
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
