// Starts the page. The page's scripts are modules, bundled into the one
// classic script main.js (a page opened from a file runs no module), whose
// exports below are the global `handdraw`: the page's state, its answers
// and its picture, for the benchmark scripts, the tests, and anyone at the
// console.

import { englishFor, handdrawStats, page, speakPage } from './state.js';
import { apply, listen, loadProgram } from './program.js';
import { fitLayer, watchRatio, wireWindow } from './screen.js';
import { buildExtras, extraNamed, runExtra, startingPace } from './extras.js';
import { picture, saveAnimation } from './picture.js';
import { followLoop, followPlayer, startingLoop, wireTimeline } from './timeline.js';

export { apply, englishFor, handdrawStats as stats, page, picture, saveAnimation };

// The page's words in the reader's language, before anything else.
speakPage();
// The buttons show from the start, and wait, disabled, for the program.
wireWindow(page.layout);
buildExtras();
wireTimeline((name) => runExtra(extraNamed(name)));
// The faces follow what the program announces.
listen({
  laidOut() {
    fitLayer();
    startingPace();
  },
  begun: startingLoop,
  answered(playerFlags) {
    followPlayer((playerFlags & 1) !== 0, (playerFlags & 2) !== 0);
    followLoop((playerFlags & 4) !== 0, (playerFlags & 8) !== 0);
  },
  ready: watchRatio,
});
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
