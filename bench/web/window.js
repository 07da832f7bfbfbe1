// The show's CPU in a real window of each size and density, every Chromium process counted: one
// browser a size (the window's size and density are the browser's switches), the same stretch of the
// show in each. A tab's emulated size and density do not make the compositor draw at that size.
'use strict';
const {startBrowser, openPage, sleep, waitIn} = require('../../tests/web/browser.js');
const {processCpu} = require('./process_cpu.js');

const seconds = Number(process.env.RETRACE_BENCH_SECONDS || 20);

async function measure(args) {
  const session = await startBrowser(args);
  const browserSession = await session.browser.target().createCDPSession();
  const {page} = await openPage(session, '', {record: false, viewport: null});
  await waitIn(page, () => window.retracePage.phase === 'ready', 10000);
  await page.click('#start');
  await sleep(2000);  // past the start-up
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return `monitor ${r.width.toFixed(0)} x ${r.height.toFixed(0)} at ${devicePixelRatio}x`;
  });
  const before = {cpu: await processCpu(browserSession), time: Date.now()};
  await sleep(seconds * 1000);
  const after = {cpu: await processCpu(browserSession), time: Date.now()};
  await session.close();
  const wall = (after.time - before.time) / 1000;
  const shareOf = (type) => ((after.cpu[type] || 0) - (before.cpu[type] || 0)) / wall * 100;
  const share = Object.keys(after.cpu).reduce((sum, type) => sum + shareOf(type), 0);
  console.log(`${args.join(' ').padEnd(54)} ${box.padEnd(26)} ${share.toFixed(1).padStart(5)} % of a core ` +
    `(renderer ${shareOf('renderer').toFixed(1)}, GPU ${shareOf('GPU').toFixed(1)})`);
}

(async () => {
  for (const args of [
    ['--window-size=800,600'],
    ['--window-size=1920,1080'],
    ['--window-size=1920,1080', '--force-device-scale-factor=2'],
  ]) await measure(args);
})().catch((e) => { console.error(e); process.exit(1); });
