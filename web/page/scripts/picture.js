// What the page tells its user, and the picture out of the page: saved as a
// download, or copied.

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
  notice(say('图片已交给浏览器下载：%1', link.download));
}

async function copyPicture() {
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
