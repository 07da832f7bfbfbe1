// The page's sound against stalls of the page, and the hits the program starts against the loop under them.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {startBrowser, openPage, startShow, sleep} = require('./browser.js');
const {nativeFolder} = require('./native.js');
const {onsets, heardAt, beatBeforeFlash} = require('./sync.js');

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session.close(); });

// The main thread blocked, as a long task or a frozen tab blocks it.
function block(ms) {
  const end = performance.now() + ms;
  while (performance.now() < end) { /* the page does nothing else meanwhile */ }
  return performance.now();
}

for (const stall of [100, 300, 1000, 10000]) {
  test(`after a stall of ${stall} ms the sound is heard again at once, the flashes with it`, async () => {
    const {page, errors, close} = await openPage(session, '');
    await startShow(page);
    await sleep(2500);
    const before = await page.evaluate(() => ({...window.retracePage.host.stats}));
    const ended = await page.evaluate(block, stall);
    await sleep(4000);
    const recording = await page.evaluate(() => window.retraceTestHooks);
    const stats = await page.evaluate(() => window.retracePage.host.stats);
    const toPage = heardAt(recording.stamps);
    // From the stall's end on, the loop plays on with no gap: the longest stretch of
    // the next 3 s with no sound heard.
    const heard = recording.sound.filter((x) => x.energy > 1e-6).map((x) => toPage(x.time))
      .filter((t) => t > ended - 50 && t < ended + 3000).sort((a, b) => a - b);
    assert.ok(heard.length, 'sound after the stall');
    let gap = heard[0] - ended;
    for (let i = 1; i < heard.length; i++) gap = Math.max(gap, heard[i] - heard[i - 1]);
    gap = Math.max(gap, ended + 3000 - heard[heard.length - 1]);
    assert.ok(gap < 100, `${gap.toFixed(0)} ms with no sound after the stall`);
    // Nothing missed is queued: what is scheduled runs out soon after now.
    assert.ok(stats.queueMs < 150, `${stats.queueMs.toFixed(0)} ms of sound queued after it`);
    assert.ok(stats.underruns > before.underruns, 'the stall is counted as an underrun');
    // The clock's work catching up after it drops nothing more: one stall (and at
    // most one more, the browser's own after a long block), not a drop a piece.
    const stalls = stats.stalls - before.stalls;
    assert.ok(stalls >= 1 && stalls <= 2, `${stalls} stalls counted`);
    const after = {
      frames: recording.frames.filter((f) => f.time > ended + 500),
      sound: recording.sound.filter((s) => toPage(s.time) > ended + 400),
      stamps: recording.stamps,
    };
    const offsets = beatBeforeFlash(after).sort((a, b) => a - b);
    assert.ok(offsets.length >= 3, `${offsets.length} flashes with a beat after the stall`);
    const median = offsets[offsets.length >> 1];
    assert.ok(median >= 12 && median <= 40, `flash ${median.toFixed(1)} ms after the beat heard (median)`);
    assert.deepEqual(errors, []);
    await close();
  });
}

// The loudness of a 16-bit stereo WAV in 1 ms steps of its own time.
function wavSound(file) {
  const data = fs.readFileSync(file);
  let at = 12;
  let rate = 0;
  while (at + 8 <= data.length) {
    const id = data.toString('ascii', at, at + 4);
    const size = data.readUInt32LE(at + 4);
    if (id === 'fmt ') rate = data.readUInt32LE(at + 12);
    if (id === 'data') {
      const step = Math.round(rate / 1000);
      const frames = Math.floor(size / 4);
      const sound = [];
      for (let i = 0; i + step <= frames; i += step) {
        let energy = 0;
        for (let j = i; j < i + step; j++) {
          const l = data.readInt16LE(at + 8 + 4 * j) / 32768;
          const r = data.readInt16LE(at + 10 + 4 * j) / 32768;
          energy += l * l + r * r;
        }
        sound.push({time: i / rate, energy: energy / step});
      }
      return sound;
    }
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file}: no sound in it`);
}

// The shift (steps) that puts most of the page's first onsets on native ones: the
// stream opens at another moment of the run.
function shiftOnto(shown, native) {
  let best = {hits: -1, shift: 0};
  for (const a of shown.slice(0, 5)) {
    for (const b of native.slice(0, 10)) {
      const hits = shown.filter((t) => native.some((n) => Math.abs(t - a + b - n) <= 2)).length;
      if (hits > best.hits) best = {hits, shift: b - a};
    }
  }
  return best.shift;
}

// How unlike the native sound the page's is in the 150 ms from each beat: the
// loudness that differs, as a share of the native run's.
function unlikeAtBeats(shown, native, shift, beats) {
  return beats.map((beat) => {
    let differs = 0, total = 0;
    for (let at = beat; at < beat + 150; at++) {
      const n = native[at] ? native[at].energy : 0;
      const p = shown[at - shift] ? shown[at - shift].energy : 0;
      differs += Math.abs(p - n);
      total += n;
    }
    return differs / total;
  });
}

// Each hit is started by the program when it sees the loop's position past a beat.
// The UltraSound plays the loop by itself and mixes the hit as it is pulled: the
// page's sound is the native run's, beat for beat. The PCM cards' driver mixes both
// ahead of where the card reads its ring: there a hit lands where the driver's poll
// mixed it, a poll apart from the native run, but no sound may come that the native
// run does not have (a card that read past what was mixed plays its ring's old
// sound again, an echo of each hit a ring later).
const hitRuns = [
  {program: 'intro', cards: null, same: true},
  {program: 'intro_gus', cards: null, same: true},
  {program: 'intro', cards: 'sb', same: false},
  {program: 'intro', cards: 'pas', same: false},
  {program: 'intro', cards: 'wss', same: false},
];
for (const {program, cards, same} of hitRuns) {
  test(`${program}${cards ? ` on ${cards}` : ''}: each hit the program starts lands on the loop as in the native run`, async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'retrace-native-'));
    let native;
    try {
      execFileSync(path.join(nativeFolder, 'intro', program), [], {
        env: Object.assign({}, process.env, {RETRACE_BACKEND: 'headless',
          RETRACE_WAV: path.join(dir, 'sound.wav'), RETRACE_KEYS: 'esc@900'}, cards ? {RETRACE_CARDS: cards} : {}),
        stdio: ['ignore', 'ignore', 'inherit'],
        timeout: 120000,
      });
      native = wavSound(path.join(dir, 'sound.wav'));
    } finally {
      fs.rmSync(dir, {recursive: true, force: true});
    }
    const {page, errors, close} = await openPage(session, `?program=${program}${cards ? `&cards=${cards}` : ''}`);
    await startShow(page);
    await sleep(9000);
    const shown = await page.evaluate(() => window.retraceTestHooks.stream);
    // In steps of the recordings (a millisecond, near enough).
    const steps = (sound) => onsets(sound).map((t) => Math.round(t / sound[1].time));
    const nativeBeats = steps(native);
    const shownBeats = steps(shown);
    const shift = shiftOnto(shownBeats, nativeBeats);
    const from = shownBeats[0] + shift;
    // Both sounds in 1 ms steps from the page's first beat on, for 8 s.
    const beats = nativeBeats.filter((t) => t >= from && t < from + 8000);
    assert.ok(beats.length >= 20, `${beats.length} beats in 8 s`);
    const extra = shownBeats.map((t) => t + shift).filter((t) => t < from + 8000)
      .filter((t) => !nativeBeats.some((n) => Math.abs(n - t) <= 3));
    assert.deepEqual(extra.map((t) => t - Math.max(...nativeBeats.filter((n) => n <= t))), [],
      'sudden sounds the native run does not have, ms after its beat before');
    if (same) {
      // A hit heard late is a loudness of its own after the beat, which the native
      // run does not have there.
      const unlike = unlikeAtBeats(shown, native, shift, beats);
      if (process.env.DEBUG_ONSETS) console.log(JSON.stringify(unlike.map((u) => u.toFixed(2))));
      const far = unlike.filter((u) => u > 0.2);
      assert.ok(far.length === 0, `${far.length} of ${beats.length} beats sound unlike the native run's: ` +
        far.slice(0, 5).map((u) => u.toFixed(2)).join(', '));
    }
    assert.deepEqual(errors, []);
    await close();
  });
}
