// The timeline in the page: the slim bar in the ☰ bar that scrubs it, and
// the loop's clicks and keys. The program keeps the timeline; the page
// shows where it is and hands it where the viewer points.

// The bar: hidden unless asked for (T, the menu), as the window is
// described without it; in full screen it shows while the pointer moves.
let timelineAsked = false;
let pointerMovedTimer = null;
let seekPending = null; // the moment a drag reached, sought once a frame

function timelineBar() {
  return document.getElementById('timeline');
}

function toggleTimelineBar() {
  timelineAsked = !timelineAsked;
  placeTimelineBar();
}

function placeTimelineBar() {
  const bar = timelineBar();
  bar.hidden = !(timelineAsked || (document.fullscreenElement && pointerMovedTimer !== null));
  if (!bar.hidden) {
    drawFigureStarts();
  }
}

// What the program answered of the timeline: the moment shown and its end,
// in operations since the last clear.
function followTimeline(shown, end) {
  const bar = timelineBar();
  if (Number(bar.max) !== end) {
    bar.max = String(end);
    drawFigureStarts();
  }
  if (seekPending === null) {
    bar.value = String(shown);
  }
}

// Where each figure begins, as marks along the bar's track.
function drawFigureStarts() {
  const bar = timelineBar();
  const end = Number(bar.max);
  if (!page.ready || bar.hidden || end <= 0) {
    bar.style.removeProperty('--starts');
    return;
  }
  const marks = [];
  for (let i = 1; i < Module._hd_figure_start_count(); i += 1) {
    const at = (Module._hd_figure_start(i) / end) * 100;
    marks.push(`transparent calc(${at}% - 1px), #ff0 calc(${at}% - 1px), #ff0 ${at}%, transparent ${at}%`);
  }
  bar.style.setProperty('--starts', marks.length ? `linear-gradient(to right, ${marks.join(', ')})` : 'none');
}

function wireTimeline() {
  const bar = timelineBar();
  bar.setAttribute('aria-label', say('时间轴'));
  // A drag's moves fold into one seek a display frame: the picture never
  // falls behind the pointer.
  bar.addEventListener('input', () => {
    const first = seekPending === null;
    seekPending = Number(bar.value);
    if (first) {
      requestAnimationFrame(() => {
        const moment = seekPending;
        seekPending = null;
        if (page.ready && !page.ended) {
          apply(Module._hd_seek(moment));
        }
      });
    }
  });
  document.addEventListener('pointermove', () => {
    if (!document.fullscreenElement) {
      return;
    }
    clearTimeout(pointerMovedTimer);
    pointerMovedTimer = setTimeout(() => {
      pointerMovedTimer = null;
      placeTimelineBar();
    }, 3000);
    placeTimelineBar();
  });
  // A click or a key ends a run of the loop, and that is all it does.
  const endsLoop = (event) => {
    if (!page.ready || page.ended) {
      return;
    }
    apply(Module._hd_viewer_acts());
    if (page.inputUsed) {
      event.preventDefault();
      event.stopImmediatePropagation();
      page.swallowClick = event.type === 'pointerdown';
    }
  };
  window.addEventListener('keydown', endsLoop, true);
  window.addEventListener('pointerdown', endsLoop, true);
  // The click that follows a press the loop took is the loop's too.
  window.addEventListener('click', (event) => {
    if (page.swallowClick) {
      page.swallowClick = false;
      event.preventDefault();
      event.stopImmediatePropagation();
    }
  }, true);
}

// ?loop (or ?loop=1): the loop is on from the start, as --loop; ?loop=0
// leaves it off.
function startingLoop() {
  const asked = queryValue('loop');
  if (asked === null || asked === '0') {
    return;
  }
  if (asked !== '' && asked !== '1') {
    console.warn(`?loop=${asked} ignored: ?loop, ?loop=1 or ?loop=0 is expected`);
    return;
  }
  runExtra(extras.find((e) => e.name === 'loop'));
}
