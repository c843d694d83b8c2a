// Puts the page together at build time (tools/web.sh runs it under node).
//
//   node web/tools/build_page.mjs page LAYOUT_JSON PHOTO OUT
//       index.html and manifest.webmanifest from their templates in
//       web/page/, main.js from the page's scripts (web/page/scripts/, ES
//       modules of one concern each, bundled into one classic script,
//       which a page opened from a file runs too), and style.css with the
//       window's places: the window (ground, photograph, labels, buttons)
//       is in the HTML itself, so that it shows
//       as soon as the HTML arrives, before the program has loaded. The
//       photograph goes in as a data: address, so that the page opened
//       from a file can still save the picture (a canvas that drew an image
//       from a file: address could not be read back).
//   node web/tools/build_page.mjs worker OUT
//       sw.js, the service worker, with the site's files and a version made
//       of their contents: a new build is a new version, and the worker
//       checks the files it fetches against it.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const source = join(dirname(fileURLToPath(import.meta.url)), '../page');

// Text as HTML shows it.
const html = (text) =>
  String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

function buildPage(layoutFile, photoFile, out) {
  const layout = JSON.parse(readFileSync(layoutFile, 'utf8'));
  const name = layout.programName;
  const photo = `data:image/jpeg;base64,${readFileSync(photoFile).toString('base64')}`;

  // The labels first, then the buttons in their tab order, so that Tab
  // follows it. The buttons wait, disabled, until the program runs.
  const labels = layout.controls.filter((c) => c.kind === 'label');
  const buttons = layout.controls.filter((c) => c.kind === 'button').sort((a, b) => a.tabIndex - b.tabIndex);
  const window = [
    `<div id="stage" lang="zh-Hans">`,
    `  <img id="photo" src="${photo}" alt="">`,
    `  <canvas id="ground"></canvas>`,
    `  <canvas id="layer" role="img" aria-label="风景照片"></canvas>`,
    ...labels.map((c) => `  <div id="${c.name}" class="label">${html(c.caption)}</div>`),
    ...buttons.map((c) => `  <button id="${c.name}" type="button" disabled>${html(c.caption)}</button>`),
    `</div>`,
  ].join('\n');

  // The places, in a style sheet: the page's security policy allows no
  // style in the HTML.
  const px = (v) => `${v}px`;
  const rules = [
    `#window { width: ${px(layout.width)}; height: ${px(layout.height)}; background: ${layout.backColour}; }`,
    `#stage { width: ${px(layout.width)}; height: ${px(layout.height)}; }`,
    ...layout.controls.map((c) => {
      const place = `left: ${px(c.left)}; top: ${px(c.top)}; width: ${px(c.width)}; height: ${px(c.height)};`;
      return c.kind === 'label'
        ? `#${c.name} { ${place} font-size: ${px(c.fontPixels)}; color: ${c.foreColour}; background: ${layout.backColour}; }`
        : `#${c.name} { ${place} }`;
    }),
  ];
  writeFileSync(
    join(out, 'style.css'),
    `${readFileSync(join(source, 'style.css'), 'utf8')}
/* The window's places and colours, from the program's window description. */
${rules.join('\n')}
`,
  );

  // The description itself, for main.js: a data block, which no browser
  // runs. "<" is written as \u003c so that no caption can end the block.
  const data = JSON.stringify(layout).replace(/</g, '\\u003c');
  const fill = (template) =>
    readFileSync(join(source, template), 'utf8')
      .replaceAll('@NAME@', html(name))
      .replace('@WINDOW@', () => window)
      .replace('@LAYOUT@', () => data);
  writeFileSync(join(out, 'index.html'), fill('index.html.in'));
  // The scripts, bundled from start.js by Debian's esbuild into one classic
  // script, as they are written: no minifying, the page's Chinese texts as
  // they stand (the page's face is cut down to the characters it finds).
  execFileSync('esbuild', [
    join(source, 'scripts', 'start.js'), '--bundle', '--format=iife', '--global-name=handdraw',
    '--charset=utf8', '--log-level=warning', `--outfile=${join(out, 'main.js')}`,
  ], { stdio: 'inherit' });
  writeFileSync(join(out, 'manifest.webmanifest'), fill('manifest.webmanifest.in'));
}

function files(dir) {
  return readdirSync(dir)
    .sort()
    .flatMap((f) => (statSync(join(dir, f)).isDirectory() ? files(join(dir, f)) : [join(dir, f)]));
}

// The files under recorder/ are fetched only when the viewer first saves an
// animation: the worker keeps them then, checked against their SHA-256, and
// a first visit never downloads them.
function buildWorker(out) {
  const site = files(out).filter((f) => relative(out, f) !== 'sw.js');
  const later = (f) => relative(out, f).startsWith('recorder/');
  const names = site.filter((f) => !later(f)).map((f) => relative(out, f));
  const lazy = Object.fromEntries(site.filter(later).map((f) =>
    [relative(out, f), createHash('sha256').update(readFileSync(f)).digest('hex')]));
  // As the worker checks it: the files it keeps at once by their bytes,
  // the lazy ones by their digests.
  const hash = createHash('sha256');
  for (const name of names) {
    hash.update(name).update('\0').update(readFileSync(join(out, name)));
  }
  for (const name of Object.keys(lazy).sort()) {
    hash.update(name).update('\0').update(lazy[name]);
  }
  writeFileSync(
    join(out, 'sw.js'),
    readFileSync(join(source, 'sw.js.in'), 'utf8')
      .replace('@VERSION@', hash.digest('hex').slice(0, 16))
      .replace('@FILES@', JSON.stringify(names))
      .replace('@LAZY@', JSON.stringify(lazy)),
  );
}

const [what, ...args] = process.argv.slice(2);
if (what === 'page' && args.length === 3) {
  buildPage(...args);
} else if (what === 'worker' && args.length === 1) {
  buildWorker(...args);
} else {
  console.error('usage: build_page.mjs page LAYOUT_JSON PHOTO OUT | worker OUT');
  process.exit(2);
}
