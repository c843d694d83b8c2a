// The page's recorder at work, off the page's thread, so that the page
// keeps drawing while an animation is encoded. Started for one save and
// ended after it (the page ends it at once to cancel).
//
// Asked: { format, figures, scale, pace, holdMs, once, from, english }.
// Answers, in turn: { fetching } as each file it needs is asked for, then
// { loaded } once it has them all, { progress } now and then, then
// { bytes } (the file), { problem } (what the recorder said went wrong), or
// { missing, broken } (a file of the recorder's that did not arrive, or
// arrived broken).

// Whether a file of the recorder's arrives, whole: asked of the server
// (through the page's service worker, which keeps it once whole) before it
// is run, so that a file that is not there, or a server's error, is an
// answer here rather than an error the browser reports by itself.
async function arrival(name) {
  const answer = await fetch(name, { cache: 'no-cache' }).catch(() => null);
  if (!answer?.ok) {
    return 'missing';
  }
  return answer.arrayBuffer().then(() => 'whole', () => 'broken');
}

self.onmessage = async ({ data: asked }) => {
  const script = `recorder-${asked.format}.js`;
  postMessage({ fetching: `recorder/${script}` });
  const arrived = await arrival(script);
  if (arrived !== 'whole') {
    postMessage({ [arrived]: `recorder/${script}` });
    return;
  }
  try {
    importScripts(script);
  } catch (error) {
    // Not there (NetworkError), or there but cut short (a SyntaxError).
    postMessage(error.name === 'NetworkError' ? { missing: `recorder/${script}` } : { broken: `recorder/${script}` });
    return;
  }
  // A script that arrived broken loads, but defines nothing.
  if (typeof HanddrawRecorder !== 'function') {
    postMessage({ broken: `recorder/${script}` });
    return;
  }
  let module;
  try {
    module = await HanddrawRecorder({ onProgress: (progress) => postMessage({ progress }) });
  } catch {
    postMessage({ broken: `recorder/${script}` });
    return;
  }
  // Asked of the server again each time, so that a copy that arrived
  // damaged is not the one used again.
  const ground = `recording-ground-${asked.scale}.webp`;
  postMessage({ fetching: `recorder/${ground}` });
  const answer = await fetch(ground, { cache: 'no-cache' }).catch(() => null);
  // Cut short on its way, the body fails as it is read.
  const body = answer?.ok ? await answer.arrayBuffer().catch(() => null) : null;
  if (!body) {
    postMessage({ missing: `recorder/${ground}` });
    return;
  }
  postMessage({ loaded: true });
  const still = new Uint8Array(body);
  const ids = module._malloc(asked.figures.length * 4);
  const stillAt = module._malloc(still.length);
  module.HEAP32.set(asked.figures, ids >> 2);
  module.HEAPU8.set(still, stillAt);
  const result = module._hr_record(ids, asked.figures.length, stillAt, still.length, asked.scale,
    asked.pace, asked.holdMs, asked.once ? 1 : 0, asked.from, asked.english ? 1 : 0);
  const [bytes, size, problem] = new Int32Array(module.HEAP32.buffer, result, 3);
  const why = module.UTF8ToString(problem);
  if (why) {
    postMessage({ problem: why });
    return;
  }
  const file = module.HEAPU8.slice(bytes, bytes + size);
  postMessage({ bytes: file }, [file.buffer]);
};
