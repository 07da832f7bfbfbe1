// The web page's figures in headless Chromium: bytes sent, Start to first frame, the tab's CPU,
// frames presented against the display's 70.086 Hz, flash against the beat heard.
'use strict';
const {startBrowser, openPage, sleep, waitIn} = require('../../tests/web/browser.js');
const {processCpu} = require('./process_cpu.js');
const {beatBeforeFlash} = require('../../tests/web/sync.js');

const seconds = Number(process.env.RETRACE_BENCH_SECONDS || 60);
const query = process.argv[2] || '';
const displayHz = 25175000 / 359200;

(async () => {
  const session = await startBrowser();
  let bytes = 0;
  let cdp = null;
  const {page, errors} = await openPage(session, query, {
    setup: async (p) => {
      cdp = await p.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Performance.enable');
      cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    },
  });
  const browserSession = await session.browser.target().createCDPSession();
  await waitIn(page, () => window.retracePage.phase === 'ready', 10000);
  // Start pressed once the page has fetched the program, as a viewer who reads it first.
  await waitIn(page, () => window.retracePage.fetched !== false, 10000);
  const clicked = await page.evaluate(() => performance.now());
  await page.click('#start');
  await waitIn(page, () => window.retraceTestHooks.frames.length > 0, 10000);
  const firstFrame = await page.evaluate(() => window.retraceTestHooks.frames[0].time);
  await sleep(2000);  // past the start-up

  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = {
    wall: await page.evaluate(() => performance.now()),
    frames: await page.evaluate(() => window.retraceTestHooks.frames.length),
    task: await task(),
    cpu: await processCpu(browserSession),
  };
  const queues = [];
  for (let waited = 0; waited < seconds * 1000; waited += 500) {
    await sleep(500);
    queues.push(await page.evaluate(() => window.retracePage.host.stats.queueMs));
  }
  const after = {
    wall: await page.evaluate(() => performance.now()),
    frames: await page.evaluate(() => window.retraceTestHooks.frames.length),
    task: await task(),
    cpu: await processCpu(browserSession),
  };
  const recording = await page.evaluate(() => window.retraceTestHooks);
  const stats = await page.evaluate(() => window.retracePage.host.stats);
  await session.close();

  const wall = (after.wall - before.wall) / 1000;
  const frames = after.frames - before.frames;
  // Natively the flash is presented 39 to 41 ms after its beat is heard.
  const offsets = beatBeforeFlash(recording);
  const cpu = (type) => ((after.cpu[type] || 0) - (before.cpu[type] || 0)) / wall * 100;
  const median = (values) => {
    const sorted = values.slice().sort((a, b) => a - b);
    return sorted.length ? `${sorted[sorted.length >> 1].toFixed(1)} ms (of ${sorted.length})` : 'none';
  };
  const lines = [
    ['page and program, bytes sent', `${bytes} (${(bytes / 1024).toFixed(0)} KiB)`],
    ['Start to first frame', `${(firstFrame - clicked).toFixed(0)} ms`],
    ['tab main thread busy (TaskDuration)', `${((after.task - before.task) / wall * 100).toFixed(1)} %`],
    ['renderer process CPU', `${cpu('renderer').toFixed(1)} % of a core`],
    ['GPU process CPU (software compositing)', `${cpu('GPU').toFixed(1)} % of a core`],
    [`frames presented in ${wall.toFixed(1)} s`, `${frames}, ${(frames / wall).toFixed(3)} a second ` +
      `(display ${displayHz.toFixed(3)}: ${(frames / (wall * displayHz) * 100).toFixed(2)} %)`],
    ['sound underruns (and after long work: stalls)', `${stats.underruns} (${stats.stalls}), lead at the end ${(stats.lead * 1000).toFixed(0)} ms`],
    ['flash presented after its beat is heard', `median ${median(offsets)}`],
    // The hit starts in the pass that sets the flash, the flash shows a retrace or
    // two later, and the hit is heard a sound queue later: about that less 14 to 28 ms.
    ['sound queue: a sound started now is heard after', `median ${median(queues)}`],
    ['console errors', `${errors.length}`],
  ];
  for (const [what, value] of lines) console.log(`${what.padEnd(44)} ${value}`);
})().catch((e) => { console.error(e); process.exit(1); });
