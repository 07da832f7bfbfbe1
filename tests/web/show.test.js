// The show in a real browser: each flash after its beat heard, the end through the finale, Esc.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const {startBrowser, openPage, startShow, sleep, waitIn} = require('./browser.js');
const {nativeFrames, nativeTrace, framesBetween, distinct, againstNative} = require('./native.js');
const {beatBeforeFlash} = require('./sync.js');

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session.close(); });

// The newest FrameCount the trace has told.
function lastFrameCount() {
  const t = window.retracePage.trace;
  for (let i = t.length - 1; i >= Math.max(0, t.length - 100); i--) {
    if (t[i].startsWith('FrameCount ')) return Number(t[i].slice(11));
  }
  return -1;
}

// The beat is seen by the first pass that reads a position past it, a pass comes once
// a frame, and the flash it sets shows from the scan-out after the next retrace: the
// window presents it 21 to 24 ms (median) after the beat is heard, on every card. The
// page must keep to about that, however deep its own sound queue.
for (const run of [
  {name: 'intro on the UltraSound', query: ''},
  {name: 'intro on the Sound Blaster', query: '?cards=sb'},
  {name: 'intro_gus', query: '?program=intro_gus'},
]) {
  test(`${run.name}: each flash comes the same short while after its beat is heard`, async () => {
    const {page, errors, close} = await openPage(session, run.query);
    await startShow(page);
    await sleep(8000);
    const recording = await page.evaluate(() => window.retraceTestHooks);
    const offsets = beatBeforeFlash(recording).sort((a, b) => a - b);
    // A beat every 0.55 to 0.73 s: in 8 s at least 11 flashes, most with their beat.
    assert.ok(offsets.length >= 8, `${offsets.length} flashes with a beat heard`);
    const median = offsets[offsets.length >> 1];
    assert.ok(median >= 12 && median <= 40, `flash ${median.toFixed(1)} ms after the beat heard (median)`);
    const steady = offsets.filter((o) => Math.abs(o - median) <= 15).length;
    assert.ok(steady >= 0.8 * offsets.length, `${steady} of ${offsets.length} flashes within 15 ms of that`);
    assert.deepEqual(errors, []);
    await close();
  });
}

// Every copy of a picture for the canvas makes an ImageData: counted.
function countImageData() {
  const Original = window.ImageData;
  window.imageDataMade = 0;
  window.ImageData = function(...args) {
    window.imageDataMade++;
    return new Original(...args);
  };
}

// The canvas's picture as the recorders hash it, as the page is seen again.
function watchVisible() {
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) return;
    const canvas = document.getElementById('screen');
    const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 0x811c9dc5;
    for (let i = 0; i < d.length; i += 4) {
      hash = Math.imul(hash ^ d[i], 16777619);
      hash = Math.imul(hash ^ d[i + 1], 16777619);
      hash = Math.imul(hash ^ d[i + 2], 16777619);
    }
    window.seenAgain = {hash: hash >>> 0, time: performance.now()};
  });
}

test('a hidden tab is given no pictures, and shows the newest at once when seen again', async () => {
  const native = nativeFrames('intro', [], '0-1000', '').map((f) => f.hash);
  const {page, errors, close} = await openPage(session, '', {before: countImageData});
  await startShow(page);
  await sleep(1500);
  await page.evaluate(watchVisible);
  const other = await page.browserContext().newPage();
  await other.bringToFront();
  await waitIn(page, () => document.visibilityState === 'hidden', 5000);
  const counts = () => page.evaluate(() => ({made: window.imageDataMade, stats: Object.assign({}, window.retracePage.host.stats),
    frames: window.retraceTestHooks.frames, time: performance.now()}));
  const hidden = await counts();
  await sleep(1500);
  const later = await counts();
  assert.equal(later.made - hidden.made, 0, 'pictures copied for a hidden canvas');
  assert.equal(later.stats.framesColoured - hidden.stats.framesColoured, 0, 'pictures coloured for a hidden canvas');
  await page.bringToFront();
  await waitIn(page, () => window.seenAgain, 5000);
  await sleep(500);
  const seen = await page.evaluate(() => window.seenAgain);
  const shown = await counts();
  assert.ok(shown.stats.framesDrawn > later.stats.framesDrawn + 20, 'the show is drawn on');
  // Seen again, the canvas is at once where the show is by now, a second and a half
  // of frames (105) past the last picture before the page was hidden, and the
  // pictures after it follow on from there as natively.
  // A picture may come again: the occurrence nearest to where the show should be.
  const nearest = (hash, frame) => native.reduce((best, h, i) => (h === hash && Math.abs(i - frame) < Math.abs(best - frame) ? i : best), -1e9);
  let before = 0;
  for (const hash of distinct(hidden.frames.map((f) => f.hash))) before = Math.max(before, native.indexOf(hash, before));
  const passed = (seen.time - hidden.time) / 1000 * 70.086;
  const at = nearest(seen.hash, before + passed);
  assert.ok(Math.abs(at - before - passed) <= 10, `the canvas seen again is ${at - before} frames on, ${passed.toFixed(0)} passed`);
  const after = shown.frames.filter((f) => f.time >= seen.time).map((f) => f.hash);
  const followed = againstNative(distinct([seen.hash, ...after]), distinct(native.slice(at)), 20);
  assert.equal(followed.first, 0);
  assert.ok(followed.wrong === 0 && followed.skipped <= 1, `then ${followed.wrong} wrong, ${followed.skipped} passed over`);
  assert.deepEqual(errors, []);
  await close();
});

test('left alone the show ends by itself, through the whole finale with its title', async () => {
  const trace = nativeTrace('intro', [], '');
  const [first, last] = framesBetween(trace, 'Finale begin', 'Finale end n=238');
  const finale = new Set(nativeFrames('intro', [], `${first}-${last}`, '').map((f) => f.hash));

  const {page, errors, close} = await openPage(session, '?trace=1');
  await startShow(page);
  // Left Shift held for the main part, so that the test takes seconds, not the show's
  // 84; let go before the fade, so the finale comes at the display's pace.
  await page.keyboard.down('ShiftLeft');
  await page.waitForFunction(lastFrameCount, {timeout: 90000, polling: 100});
  await page.waitForFunction(`(${lastFrameCount})() >= 5200`, {timeout: 90000, polling: 100});
  await page.keyboard.up('ShiftLeft');
  await waitIn(page, () => window.retracePage.phase === 'ended', 90000);

  const result = await page.evaluate(() => ({
    code: window.retracePage.exitCode,
    begin: window.retracePage.trace.indexOf('Finale begin'),
    end: window.retracePage.trace.indexOf('Finale end n=238'),
    frames: window.retraceTestHooks.frames,
  }));
  assert.equal(result.code, 0);
  assert.ok(result.begin >= 0 && result.end > result.begin, 'the finale ran its 188 passes');
  const shown = result.frames.filter((f) => f.trace > result.begin && f.trace <= result.end);
  const known = shown.filter((f) => finale.has(f.hash));
  assert.ok(shown.length > 150, `${shown.length} finale pictures shown`);
  assert.ok(known.length >= shown.length - 2, `${shown.length - known.length} finale pictures not the native run's`);
  assert.deepEqual(errors, []);
  await close();
});

test('Esc in the main part leads to the finale, which the Esc still down ends at once', async () => {
  const {page, errors, close} = await openPage(session, '?trace=1');
  await startShow(page);
  // A hundred passes in: the main part under way.
  await waitIn(page, () => window.retracePage.trace.includes('FrameCount 100'), 10000);
  // Held as a finger holds it: still down when the finale first looks.
  await page.keyboard.down('Escape');
  await sleep(150);
  await page.keyboard.up('Escape');
  await waitIn(page, () => window.retracePage.phase === 'ended', 20000);
  const result = await page.evaluate(() => ({code: window.retracePage.exitCode, trace: window.retracePage.trace}));
  assert.equal(result.code, 0);
  assert.ok(result.trace.includes('Finale begin'), 'the finale came');
  assert.ok(result.trace.includes('Finale end n=50'), 'and ended at once');
  assert.ok(!result.trace.includes('Interlude begin'), 'no interlude');
  assert.deepEqual(errors, []);
  await close();
});
