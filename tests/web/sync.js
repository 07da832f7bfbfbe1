// Picture and sound of a recorded run side by side: the flashes shown, the beats heard before them.
'use strict';

// Frames whose picture got much brighter than the one before: a flash on a beat.
function flashes(frames, rise = 20) {
  const found = [];
  for (let i = 1; i < frames.length; i++) {
    if (frames[i].mean - frames[i - 1].mean > rise) found.push(frames[i].time);
  }
  return found;
}

// Context times where the sound gets suddenly loud: the next 5 ms against the 40 ms
// before; one onset at most every 30 ms.
function onsets(sound, ratio = 6, floor = 1e-4) {
  const found = [];
  const average = (from, to) => {
    let sum = 0;
    for (let i = from; i < to; i++) sum += sound[i].energy;
    return sum / Math.max(1, to - from);
  };
  for (let i = 40; i + 5 < sound.length; i++) {
    const after = average(i, i + 5);
    if (after > floor && after > ratio * average(i - 40, i)) {
      if (!found.length || sound[i].time - found[found.length - 1] > 0.03) found.push(sound[i].time);
    }
  }
  return found;
}

// The page's time (ms) at which a moment of the context (s) is heard, from the
// output's stamps, by a least-squares line through them.
function heardAt(stamps) {
  const points = stamps.filter((s) => s.performanceTime > 0);
  if (points.length < 2) return null;
  const n = points.length;
  const mx = points.reduce((a, p) => a + p.contextTime, 0) / n;
  const my = points.reduce((a, p) => a + p.performanceTime, 0) / n;
  let sxy = 0, sxx = 0;
  for (const p of points) {
    sxy += (p.contextTime - mx) * (p.performanceTime - my);
    sxx += (p.contextTime - mx) * (p.contextTime - mx);
  }
  const slope = sxx > 0 ? sxy / sxx : 1000;
  return (contextTime) => my + (contextTime - mx) * slope;
}

// Each flash shown against the onsets heard within `window` ms of it: `pick` chooses
// one and tells the ms between them.
function aroundFlashes(recording, pick, window = 150) {
  const toPage = heardAt(recording.stamps);
  if (!toPage) return [];
  const heard = onsets(recording.sound).map(toPage);
  const found = [];
  for (const shown of flashes(recording.frames)) {
    const ms = pick(heard.filter((h) => Math.abs(h - shown) <= window), shown);
    if (ms !== undefined) found.push(ms);
  }
  return found;
}

// How long after its beat is heard each flash is shown: the last onset before it.
function beatBeforeFlash(recording) {
  return aroundFlashes(recording, (near, shown) => {
    const before = near.filter((h) => h <= shown);
    return before.length ? shown - before[before.length - 1] : undefined;
  });
}

module.exports = {flashes, onsets, heardAt, beatBeforeFlash};
