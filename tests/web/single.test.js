// The page in one file, opened from disk as a mailed copy would be: it plays the native run's pictures.
'use strict';
const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const {startBrowser, openPage, startShow, waitIn, pageFolder} = require('./browser.js');
const {nativeFrames, distinct, againstNative} = require('./native.js');

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session.close(); });

test('the one-file page plays from file:// and its first 30 pictures are the native run\'s', async () => {
  const native = distinct(nativeFrames('intro', [], '0-100', 'esc@110').map((f) => f.hash));
  const file = 'file://' + path.join(pageFolder, 'retrace-intro.html');
  const {page, errors, close} = await openPage(session, '', {url: file});
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  await startShow(page);
  await waitIn(page, () => window.retraceTestHooks.frames.length >= 100, 10000);
  const shown = distinct(await page.evaluate(() => window.retraceTestHooks.frames.map((f) => f.hash)));
  const result = againstNative(shown, native);
  assert.ok(result.first >= 0 && result.first < 5, 'the first picture of the show is the native run\'s');
  assert.equal(result.wrong, 0, `${result.wrong} pictures shown not the native run's next one`);
  assert.ok(result.skipped <= 3, `${result.skipped} native pictures not shown`);
  assert.deepEqual(requests.filter((u) => !u.startsWith('data:')), [], 'nothing fetched beside the file');
  assert.deepEqual(errors, []);
  await close();
});
