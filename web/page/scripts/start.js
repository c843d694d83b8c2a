// Starts the page.

// The page's words in the reader's language, before anything else.
speakPage();
// The buttons show from the start, and wait, disabled, for the program.
wireWindow(page.layout);
buildExtras();
wireTimeline();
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
