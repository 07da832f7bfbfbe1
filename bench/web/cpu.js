// The tab's CPU side by side in one browser, every Chromium process counted: an idle tab, a floor page
// that only shows a 320 x 200 picture at 70 frames a second, the show, the show in a hidden tab, the
// setup screen waiting for a key. RETRACE_BENCH_BEFORE=<a page folder built before a change> measures
// each page run of the program on that folder too, side by side with this build's;
// RETRACE_BENCH_ROUNDS runs it all that many times over (1 unless set); RETRACE_BENCH_ONLY=idle,setup
// (words of the pages' names, comma-separated) measures those pages alone.
'use strict';
const {startBrowser, openPage, sleep, waitIn} = require('../../tests/web/browser.js');
const {processCpu} = require('./process_cpu.js');
const {serve} = require('../../host/web/serve.js');
const {showFloor} = require('./floor_page.js');

const seconds = Number(process.env.RETRACE_BENCH_SECONDS || 20);
const beforeFolder = process.env.RETRACE_BENCH_BEFORE;
const rounds = Number(process.env.RETRACE_BENCH_ROUNDS || 1);
const only = process.env.RETRACE_BENCH_ONLY ? process.env.RETRACE_BENCH_ONLY.split(',') : null;

// Start pressed, and the first frame shown (no recorders in the page).
async function start(page) {
  await waitIn(page, () => window.retracePage.phase === 'ready', 10000);
  await page.click('#start');
  await waitIn(page, () => window.retracePage.stats && window.retracePage.stats.framesPresented > 0, 10000);
}

async function measure(browserSession, page, what) {
  await sleep(2000);  // past the start-up
  const counts = () => page.evaluate(() => (window.retracePage && window.retracePage.stats) || {});
  const before = {cpu: await processCpu(browserSession), time: Date.now(), counts: await counts()};
  await sleep(seconds * 1000);
  const after = {cpu: await processCpu(browserSession), time: Date.now(), counts: await counts()};
  const wall = (after.time - before.time) / 1000;
  const shareOf = (type) => ((after.cpu[type] || 0) - (before.cpu[type] || 0)) / wall * 100;
  const share = Object.keys(after.cpu).reduce((sum, type) => sum + shareOf(type), 0);
  // The GPU process composites (and scales) in software here; the rest is the browser and audio.
  const split = ` (renderer ${shareOf('renderer').toFixed(1)}, GPU ${shareOf('GPU').toFixed(1)}, ` +
    `others ${(share - shareOf('renderer') - shareOf('GPU')).toFixed(1)})`;
  const rate = (name) => (((after.counts[name] || 0) - (before.counts[name] || 0)) / wall).toFixed(0);
  const counted = after.counts.wakeUps === undefined ? '' :
    `; a second: ${rate('framesPresented')} frames shown, ${rate('framesDrawn')} drawn, ` +
    `${after.counts.framesColoured === undefined ? '' : `${rate('framesColoured')} coloured, `}${rate('wakeUps')} wake-ups`;
  console.log(`${what.padEnd(50)} ${share.toFixed(1).padStart(5)} % of a core${split}${counted}`);
  return share;
}

// Another tab brought in front, so the page is hidden as a background tab is.
async function hide(page) {
  const other = await page.browserContext().newPage();
  await other.bringToFront();
  await waitIn(page, () => document.visibilityState === 'hidden', 5000);
}

(async () => {
  const session = await startBrowser();
  let beforeServer = null;
  let beforePort = 0;
  if (beforeFolder) {
    beforeServer = await new Promise((resolve) => {
      const s = serve(beforeFolder, 0, (p) => { beforePort = p; resolve(s); });
    });
  }
  const browserSession = await session.browser.target().createCDPSession();
  const small = {width: 800, height: 600};
  const ready = async (page) => waitIn(page, () => window.retracePage.phase === 'ready', 10000);
  const runs = [
    ['an idle tab (the page before Start)', ready, '', small, false],
    ['floor page: a 320 x 200 picture at 70 a second', async (page) => showFloor(page, 768, 576), null, small, false],
    ['the show (intro on the UltraSound), 800 x 600', start, '', small, true],
    ['the show in a hidden tab', async (page) => { await start(page); await hide(page); }, '', small, true],
    ['the setup screen waiting for a key', start, '?args=x', small, true],
  ];
  // The program's pages on the build before, then on this one.
  const builds = [];
  for (const [what, prepare, query, viewport, program] of runs) {
    if (only && !only.some((word) => what.includes(word))) continue;
    if (beforeFolder && program) {
      builds.push([`${what}, before`, prepare, query, viewport, `http://127.0.0.1:${beforePort}/${query}`]);
      builds.push([`${what}, now`, prepare, query, viewport, null]);
    } else {
      builds.push([what, prepare, query, viewport, null]);
    }
  }
  for (let round = 0; round < rounds; round++) {
    for (const [what, prepare, query, viewport, url] of builds) {
      const opened = await openPage(session, query === null ? '?program=none' : query, {record: false, viewport, url});
      await prepare(opened.page);
      await measure(browserSession, opened.page, what);
      await opened.close();
    }
  }
  if (beforeServer) beforeServer.close();
  await session.close();
})().catch((e) => { console.error(e); process.exit(1); });
