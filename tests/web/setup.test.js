// The sound setup screen in a real browser: the text page as a VGA shows it, and keys to answer it.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const {startBrowser, openPage, startShow, sleep, waitIn} = require('./browser.js');
const {nativeFrames, nativeTrace} = require('./native.js');

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session.close(); });

test('intro with an argument shows the setup screen, and what is chosen there plays', async () => {
  // Until its first key the screen stays as it is (its cursor parked below the page):
  // the page must show just that picture, as the native run does.
  const screen = new Set(nativeFrames('intro', ['x'], '5-60', 'esc@70').map((f) => f.hash));
  // Sound Blaster 2.0; port, IRQ and DMA as detected; 22050 Hz; 8-bit mono.
  const keys = [...Array(7).fill('ArrowDown'), 'Enter', 'Enter', 'Enter', 'Enter',
    ...Array(3).fill('ArrowUp'), 'Enter', 'ArrowUp', 'ArrowUp', 'Enter'];
  const script = keys.map((k, i) => `${{ArrowDown: 'down', ArrowUp: 'up', Enter: 'enter'}[k]}@${5 + i}-${5 + i}`).join(',');
  const chosen = nativeTrace('intro', ['x'], `${script},esc@400`).find((l) => l.startsWith('SoundSetup'));

  const {page, errors, close} = await openPage(session, '?args=x&trace=1');
  await startShow(page);
  // Well into the wait for the first key, where nothing moves: the page sleeps
  // until a key comes, and the audio context, with no stream to play, rests.
  await sleep(1500);
  const waiting = () => page.evaluate(() => ({
    wakeUps: window.retracePage.host.stats.wakeUps,
    audio: window.retracePage.host.audioContext.state,
  }));
  const before = await waiting();
  await sleep(1500);
  const after = await waiting();
  assert.ok(after.wakeUps - before.wakeUps <= 2, `${after.wakeUps - before.wakeUps} wake-ups in 1.5 s with nothing due`);
  assert.equal(after.audio, 'suspended');
  // The monitor goes on showing the screen at the display's rate: the line says so,
  // not that no frames come.
  assert.match(await page.evaluate(() => document.getElementById('rate').textContent),
    /^70\.\d, the picture unchanged \(the display asks for 70\.086\)$/);
  const shown = await page.evaluate(() => window.retraceTestHooks.frames.map((f) => f.hash));
  const first = shown.findIndex((h) => screen.has(h));
  assert.ok(first >= 0 && first < 20, 'the setup screen is shown');
  const later = shown.slice(first);
  assert.ok(later.every((h) => screen.has(h)), `${later.filter((h) => !screen.has(h)).length} pictures not the native screen's`);

  for (const key of keys) {
    await page.keyboard.press(key);
    await sleep(60);  // a press and its release reach the port a frame apart
  }
  await waitIn(page, () => window.retracePage.trace.some((l) => l.startsWith('BeatEvent')), 10000);
  const trace = await page.evaluate(() => window.retracePage.trace);
  assert.equal(trace.find((l) => l.startsWith('SoundSetup')), chosen);
  assert.match(await page.evaluate(() => document.getElementById('card').textContent), /^Sound Blaster, 22222 Hz/);
  assert.equal(await page.evaluate(() => window.retracePage.host.audioContext.state), 'running');
  // The show's pictures are presented, so the line counts them again.
  await waitIn(page, () => /^\d+\.\d \(/.test(document.getElementById('rate').textContent), 5000);
  assert.deepEqual(errors, []);
  await close();
});

test('a burst of 40 key events with Alt held leaves no key down: Esc still answers the screen', async () => {
  const {page, errors, close} = await openPage(session, '?args=x&trace=1');
  await startShow(page);
  await sleep(500);
  // All at once, faster than the port takes them: more than the keyboard's buffer.
  await page.evaluate(() => {
    const key = (type, code) => window.dispatchEvent(new KeyboardEvent(type, {code, altKey: code !== 'AltLeft' || type === 'keydown', bubbles: true}));
    key('keydown', 'AltLeft');
    for (let i = 0; i < 19; i++) {
      key('keydown', 'ArrowDown');
      key('keyup', 'ArrowDown');
    }
    key('keyup', 'AltLeft');
  });
  await sleep(1000);
  await page.keyboard.press('Escape');
  await waitIn(page, () => window.retracePage.trace.some((l) => l.startsWith('SoundSetup')), 5000);
  assert.deepEqual(errors, []);
  await close();
});
