// The page's server: its port setting, compressed responses, and a reload that downloads nothing again.
'use strict';
const {test} = require('node:test');
const assert = require('node:assert/strict');
const {spawn} = require('child_process');
const http = require('http');
const path = require('path');
const {serve} = require('../../host/web/serve.js');
const {root, pageFolder} = require('./browser.js');

// Runs serve.js with this port setting until it says where it listens or ends.
function run(port) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [path.join(root, 'host/web/serve.js'), pageFolder],
      {env: Object.assign({}, process.env, {RETRACE_WEB_PORT: port})});
    let out = '', err = '';
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) child.kill();
    });
    child.stderr.on('data', (d) => { err += d; });
    child.on('exit', (code) => resolve({code, out, err}));
  });
}

test('RETRACE_WEB_PORT is a decimal port or one line and exit 2', async () => {
  for (const bad of ['abc', '-1', '99999', '65536', '1.5', ' ', '0x50', '1e3', '80 ', '123456']) {
    const r = await run(bad);
    assert.equal(r.code, 2, `${JSON.stringify(bad)}: exit ${r.code}`);
    assert.equal(r.err.split('\n').filter((l) => l).length, 1, `${JSON.stringify(bad)}: ${r.err}`);
    assert.match(r.err, /^serve\.js: RETRACE_WEB_PORT: expected a port from 1 to 65535 \(0: any free one\), got '/);
  }
  const free = await run('0');
  assert.match(free.out, /^Retrace is on http:\/\/127\.0\.0\.1:\d+\//, free.err);
});

function get(port, name, headers) {
  return new Promise((resolve, reject) => {
    http.get({host: '127.0.0.1', port, path: '/' + name, headers}, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks)}));
    }).on('error', reject);
  });
}

test('files go gzipped to who takes it, and a reload gets 304 for what it has', async () => {
  let port = 0;
  const server = await new Promise((resolve) => {
    const s = serve(pageFolder, 0, (p) => { port = p; resolve(s); });
  });
  try {
    for (const name of ['', 'intro.wasm', 'intro.js', 'page.css']) {
      const plain = await get(port, name, {});
      const gzipped = await get(port, name, {'Accept-Encoding': 'gzip, deflate'});
      assert.equal(plain.status, 200, name);
      assert.equal(plain.headers['content-encoding'], undefined, name);
      assert.equal(gzipped.headers['content-encoding'], 'gzip', name);
      assert.ok(gzipped.body.length < plain.body.length, `${name}: ${gzipped.body.length} of ${plain.body.length} bytes`);
      assert.deepEqual(require('zlib').gunzipSync(gzipped.body), plain.body, name);
      const tag = plain.headers.etag;
      assert.ok(tag && plain.headers['last-modified'], `${name}: a tag and a date`);
      const again = await get(port, name, {'If-None-Match': tag, 'Accept-Encoding': 'gzip'});
      assert.equal(again.status, 304, `${name}: revalidated by its tag`);
      assert.equal(again.body.length, 0);
      const since = await get(port, name, {'If-Modified-Since': plain.headers['last-modified']});
      assert.equal(since.status, 304, `${name}: revalidated by its date`);
      const other = await get(port, name, {'If-None-Match': '"something else"'});
      assert.equal(other.status, 200, `${name}: another version is sent whole`);
    }
  } finally {
    server.close();
  }
});
