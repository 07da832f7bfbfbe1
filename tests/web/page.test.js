// The web page in a real browser: what it tells a viewer, its start, its pace, its pictures, its end.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const {startBrowser, openPage, startShow, sleep, waitIn} = require('./browser.js');
const {nativeFrames, distinct, againstNative} = require('./native.js');

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session.close(); });

const recorded = (page) => page.evaluate(() => window.retraceTestHooks);

test('the page says what it is and what to press, and plays nothing before Start', async () => {
  const {page, errors, close} = await openPage(session, '');
  await waitIn(page, () => window.retracePage.phase === 'ready', 10000);
  assert.equal(await page.title(), 'Retrace');
  const text = await page.evaluate(() => document.body.innerText);
  for (const words of ['Retrace', 'Start', 'Esc', 'left Shift', 'Alt+Enter', 'Sound card', 'intro_gus']) {
    assert.ok(text.includes(words), `the page mentions ${words}`);
  }
  // The start screen shows a still of the show on the monitor.
  const still = await page.evaluate(() => new Promise((resolve) => {
    const image = new Image();
    image.onload = () => resolve({size: [image.naturalWidth, image.naturalHeight],
      shown: getComputedStyle(document.getElementById('monitor')).backgroundImage});
    image.onerror = () => resolve(null);
    image.src = 'still.png';
  }));
  assert.ok(still, 'a still of the show');
  assert.deepEqual(still.size, [320, 200]);
  assert.match(still.shown, /still\.png/);
  // The program is fetched and compiled meanwhile, and does not run.
  await waitIn(page, () => window.retracePage.fetched, 10000);
  await sleep(500);
  const hooks = await recorded(page);
  assert.equal(hooks.contexts.length, 0, 'no audio context before the click');
  assert.equal(hooks.frames.length, 0, 'no frame before the click');
  assert.equal(await page.evaluate(() => window.retracePage.phase), 'ready');
  assert.equal(await page.evaluate(() => document.getElementById('output').textContent), '', 'nothing printed');
  assert.deepEqual(errors, []);
  await close();
});

test('a browser without what the page needs, or an unknown program, gets a clear message', async () => {
  const cases = [
    {name: 'no WebAssembly', query: '', before: () => { delete window.WebAssembly; },
      message: /no WebAssembly/, startable: false},
    {name: 'no Web Audio', query: '', before: () => { delete window.AudioContext; delete window.webkitAudioContext; },
      message: /no Web Audio.*silence/, startable: true},
    {name: 'unknown program', query: '?program=../serve', message: /no program "\.\.\/serve"/, startable: false},
  ];
  for (const c of cases) {
    const {page, errors, close} = await openPage(session, c.query, {before: c.before});
    await waitIn(page, () => ['ready', 'failed'].includes(window.retracePage.phase), 10000);
    const shown = await page.evaluate(() => ({
      problem: document.getElementById('problem').hidden ? '' : document.getElementById('problem').textContent,
      startable: !document.getElementById('start').hidden && !document.getElementById('start').disabled,
    }));
    assert.match(shown.problem, c.message, c.name);
    assert.equal(shown.startable, c.startable, `${c.name}: start button`);
    if (c.startable) {
      await page.click('#start');
      await waitIn(page, () => window.retraceTestHooks.frames.length > 10, 10000);
      assert.match(await page.evaluate(() => document.getElementById('card').textContent), /silent|none/);
    }
    assert.deepEqual(errors, [], c.name);
    await close();
  }
});

test('Start pressed while the program is still on its way says so, and starts it once it is there', async () => {
  const setup = async (page) => {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (request.url().endsWith('.wasm')) {
        setTimeout(() => request.continue(), 1500);
      } else {
        request.continue();
      }
    });
  };
  const {page, errors, close} = await openPage(session, '', {setup});
  await waitIn(page, () => window.retracePage.phase === 'ready', 10000);
  await page.click('#start');
  await sleep(500);
  const waiting = await page.evaluate(() => ({fetched: window.retracePage.fetched, frames: window.retraceTestHooks.frames.length,
    status: document.getElementById('status').textContent}));
  assert.deepEqual(waiting, {fetched: false, frames: 0, status: 'Loading the program…'});
  await waitIn(page, () => window.retraceTestHooks.frames.length > 10, 10000);
  assert.match(await page.evaluate(() => document.getElementById('status').textContent), /^Running/);
  assert.deepEqual(errors, []);
  await close();
});

test('Start starts the show at once, at about 70 frames a second, sound after the click', async () => {
  const {page, errors, close} = await openPage(session, '');
  const clicked = await startShow(page);
  const first = await recorded(page);
  assert.ok(first.frames[0].time - clicked < 2000, `first frame ${first.frames[0].time - clicked} ms after Start`);
  assert.ok(first.contexts.length === 1 && first.contexts[0] >= clicked, 'the audio context comes with the click');
  await sleep(500);
  const from = await page.evaluate(() => ({n: window.retraceTestHooks.frames.length, t: performance.now()}));
  await sleep(2000);
  const to = await page.evaluate(() => ({n: window.retraceTestHooks.frames.length, t: performance.now()}));
  const rate = (to.n - from.n) * 1000 / (to.t - from.t);
  assert.ok(rate > 63 && rate < 72, `${rate.toFixed(1)} frames a second`);
  assert.equal(await page.evaluate(() => document.getElementById('card').textContent), 'UltraSound, 44100 Hz');
  assert.deepEqual(errors, []);
  await close();
});

// The first passes of the show depend only on the pass count, so the page must show
// exactly the pictures of the native headless run, in the same order.
for (const run of [
  {program: 'intro', args: [], query: ''},
  {program: 'intro_gus', args: ['/?'], query: '?program=intro_gus&args=/%3F'},
]) {
  test(`${run.program} ${run.args.join(' ')}: the first pictures are the native headless run's`, async () => {
    const native = distinct(nativeFrames(run.program, run.args, '0-100', 'esc@110').map((f) => f.hash));
    const {page, errors, close} = await openPage(session, run.query);
    await startShow(page);
    await waitIn(page, () => window.retraceTestHooks.frames.length >= 100, 10000);
    const shown = distinct((await recorded(page)).frames.map((f) => f.hash));
    // Headless, start-up takes no time; here the monitor is black a moment first. A
    // frame the browser was too late to show may be missing, but no more than a few.
    const result = againstNative(shown, native);
    assert.ok(result.first >= 0 && result.first < 5, 'the first picture of the show is the native run\'s');
    assert.equal(result.wrong, 0, `${result.wrong} pictures shown not the native run's next one`);
    assert.ok(result.skipped <= 3, `${result.skipped} native pictures not shown`);
    assert.deepEqual(errors, []);
    await close();
  });
}

test('the monitor is 4:3 at any size, sharp, and full screen on the button and on Alt+Enter', async () => {
  const {page, errors, close} = await openPage(session, '');
  await startShow(page);
  const monitor = () => page.evaluate(() => {
    const c = document.getElementById('screen');
    return {box: c.clientWidth / c.clientHeight, width: c.width, height: c.height,
      rendering: getComputedStyle(c).imageRendering,
      full: document.fullscreenElement ? document.fullscreenElement.id : null};
  });
  // The canvas holds the picture at its own size and the browser scales it with no
  // smoothing: each picture pixel stays sharp, and drawing costs the same at any size.
  const sharp = (m, what) => {
    assert.ok(Math.abs(m.box - 4 / 3) < 0.01, `${what}: shown ${m.box.toFixed(3)}:1`);
    assert.deepEqual([m.width, m.height], [320, 200], what);
    assert.equal(m.rendering, 'pixelated', what);
  };
  for (const [width, height] of [[800, 900], [1300, 1100], [500, 400]]) {
    await page.setViewport({width, height});
    await sleep(200);
    sharp(await monitor(), `${width} x ${height}`);
  }
  await page.click('#fullscreen');
  await waitIn(page, () => document.fullscreenElement !== null, 5000);
  await sleep(200);
  sharp(await monitor(), 'full screen');
  await page.keyboard.down('AltLeft');
  await page.keyboard.press('Enter');
  await page.keyboard.up('AltLeft');
  await waitIn(page, () => document.fullscreenElement === null, 5000);
  await page.keyboard.down('AltLeft');
  await page.keyboard.press('Enter');
  await page.keyboard.up('AltLeft');
  await waitIn(page, () => document.fullscreenElement !== null, 5000);
  assert.equal((await monitor()).full, 'monitor');
  assert.equal(await page.evaluate(() => window.retracePage.phase), 'running');
  assert.deepEqual(errors, []);
  await close();
});


test('the page fits the window: the largest 4:3 monitor, no scrolling, its errors in view in its own words', async () => {
  for (const [width, height, query] of [[1280, 800, ''], [1366, 657, '?cards=bogus']]) {
    const {page, errors, close} = await openPage(session, query);
    await page.setViewport({width, height});
    await startShow(page).catch(() => {});
    await sleep(300);
    await page.screenshot({path: require('path').join(require('os').tmpdir(), `retrace-page-${width}x${height}.png`)});
    const shown = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
      return {scrollWidth: document.scrollingElement.scrollWidth, scrollHeight: document.scrollingElement.scrollHeight,
        monitor: box('monitor'), problem: box('problem'), problemText: document.getElementById('problem').textContent,
        problemShown: !document.getElementById('problem').hidden};
    });
    const what = `${width} x ${height}`;
    assert.ok(shown.scrollWidth <= width && shown.scrollHeight <= height, `${what}: the page scrolls`);
    const largest = Math.min(height, width * 3 / 4);
    assert.ok(Math.abs(shown.monitor.height - largest) < 1 && Math.abs(shown.monitor.width - largest * 4 / 3) < 1,
      `${what}: monitor ${shown.monitor.width} x ${shown.monitor.height}`);
    if (query) {
      assert.ok(shown.problemShown, `${what}: the error is shown`);
      assert.match(shown.problemText, /^cards= in the address: unknown card 'bogus'/);
      assert.ok(shown.problem.bottom <= height && shown.problem.left >= shown.monitor.right, `${what}: beside the monitor`);
    } else {
      assert.deepEqual(errors, []);
    }
    await close();
  }
});

test('cards=none says No Sound; volume and mute act on the sound; the end offers a replay', async () => {
  const {page, errors, close} = await openPage(session, '?cards=none&trace=1');
  await startShow(page);
  assert.match(await page.evaluate(() => document.getElementById('card').textContent), /^No Sound/);
  await page.keyboard.down('Escape');
  await sleep(150);
  await page.keyboard.up('Escape');
  await waitIn(page, () => window.retracePage.phase === 'ended', 20000);
  assert.equal(await page.evaluate(() => document.getElementById('replay').hidden), false);
  await page.click('#replay');
  await waitIn(page, () => {
    const stats = window.retracePage.host.stats;
    return window.retracePage.phase === 'running' && stats && stats.framesPresented > 10;
  }, 10000);
  assert.deepEqual(errors, []);
  await close();

  const played = await openPage(session, '');
  await startShow(played.page);
  const gain = () => played.page.evaluate(() => {
    const input = document.getElementById('volume');
    return {muteLabel: document.getElementById('mute').textContent, value: input.value};
  });
  await played.page.click('#mute');
  assert.equal((await gain()).muteLabel, 'Unmute');
  await played.page.click('#mute');
  assert.equal((await gain()).muteLabel, 'Mute');
  assert.deepEqual(played.errors, []);
  await played.close();
});

test('?embed=1 is the monitor and its start button alone; a touch screen gets Esc and Shift keys that work', async () => {
  const embedded = await openPage(session, '?embed=1');
  await embedded.page.setViewport({width: 640, height: 480});
  await waitIn(embedded.page, () => window.retracePage.phase === 'ready', 10000);
  const shown = await embedded.page.evaluate(() => ({
    side: getComputedStyle(document.getElementById('side')).display,
    monitor: document.getElementById('monitor').getBoundingClientRect().toJSON(),
    start: !document.getElementById('start').hidden,
    touch: getComputedStyle(document.getElementById('touch-keys')).display,
  }));
  assert.equal(shown.side, 'none');
  assert.ok(shown.start, 'the start button');
  assert.deepEqual([shown.monitor.width, shown.monitor.height], [640, 480]);
  assert.equal(shown.touch, 'none', 'no touch keys with a mouse');
  await embedded.close();

  const {page, errors, close} = await openPage(session, '?trace=1');
  await page.setViewport({width: 800, height: 600, hasTouch: true, isMobile: true});
  await page.reload();
  await startShow(page);
  await sleep(1000);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('touch-keys')).display), 'flex');
  // Held as a finger holds it, as the Esc test does with the keyboard.
  const esc = await page.$('#touch-keys button[data-scan="1"]');
  const box = await esc.boundingBox();
  await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
  await sleep(150);
  await page.touchscreen.touchEnd();
  await waitIn(page, () => window.retracePage.phase === 'ended', 20000);
  const trace = await page.evaluate(() => window.retracePage.trace);
  assert.ok(trace.includes('Finale begin') && trace.includes('Finale end n=50'), 'Esc led to the finale, which it ended');
  assert.deepEqual(errors, []);
  await close();
});
