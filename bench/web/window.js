// The show's CPU in a real window of each size and density, every Chromium process counted, side by side
// with the floor page shown in a box of the show's monitor size: one browser a size (the window's size and
// density are the browser's switches), the same stretch of the show in each. A tab's emulated size and
// density do not make the compositor draw at that size. RETRACE_BENCH_ROUNDS: the show and the floor that
// many times over in each browser (1 unless set).
'use strict';
const {startBrowser, openPage, sleep, waitIn} = require('../../tests/web/browser.js');
const {processCpu} = require('./process_cpu.js');
const {showFloor} = require('./floor_page.js');

const seconds = Number(process.env.RETRACE_BENCH_SECONDS || 20);
const rounds = Number(process.env.RETRACE_BENCH_ROUNDS || 1);

async function cpuOver(browserSession) {
  const before = {cpu: await processCpu(browserSession), time: Date.now()};
  await sleep(seconds * 1000);
  const after = {cpu: await processCpu(browserSession), time: Date.now()};
  const wall = (after.time - before.time) / 1000;
  const shareOf = (type) => ((after.cpu[type] || 0) - (before.cpu[type] || 0)) / wall * 100;
  const share = Object.keys(after.cpu).reduce((sum, type) => sum + shareOf(type), 0);
  return `${share.toFixed(1).padStart(5)} % of a core (renderer ${shareOf('renderer').toFixed(1)}, ` +
    `GPU ${shareOf('GPU').toFixed(1)})`;
}

// The show from its start; the monitor's box in CSS pixels.
async function measureShow(session, browserSession) {
  const {page, close} = await openPage(session, '', {record: false, viewport: null});
  await waitIn(page, () => window.retracePage.phase === 'ready', 10000);
  await page.click('#start');
  await sleep(2000);  // past the start-up
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {width: Math.round(r.width), height: Math.round(r.height), density: devicePixelRatio};
  });
  const cpu = await cpuOver(browserSession);
  await close();
  return {box, cpu};
}

async function measureFloor(session, browserSession, box) {
  const {page, close} = await openPage(session, '?program=none', {record: false, viewport: null});
  await showFloor(page, box.width, box.height);
  await sleep(2000);
  const cpu = await cpuOver(browserSession);
  await close();
  return cpu;
}

async function measure(args) {
  const session = await startBrowser(args);
  const browserSession = await session.browser.target().createCDPSession();
  const switches = args.join(' ');
  for (let round = 0; round < rounds; round++) {
    const show = await measureShow(session, browserSession);
    const box = `monitor ${show.box.width} x ${show.box.height} at ${show.box.density}x`;
    console.log(`${switches.padEnd(54)} ${box.padEnd(26)} the show  ${show.cpu}`);
    const floor = await measureFloor(session, browserSession, show.box);
    console.log(`${switches.padEnd(54)} ${box.padEnd(26)} the floor ${floor}`);
  }
  await session.close();
}

(async () => {
  for (const args of [
    ['--window-size=800,600'],
    ['--window-size=1920,1080'],
    ['--window-size=1920,1080', '--force-device-scale-factor=2'],
  ]) await measure(args);
})().catch((e) => { console.error(e); process.exit(1); });
