// Serves the built page folder on 127.0.0.1 only: node serve.js <folder>; RETRACE_WEB_PORT chooses the port.
'use strict';
const http = require('http');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};
const defaultPort = 8086;

// Only files directly in the folder, by a plain name: nothing above or beside it.
function fileFor(root, url) {
  let name = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname).slice(1);
  if (name === '') name = 'index.html';
  if (!/^[A-Za-z0-9_][A-Za-z0-9_.-]*$/.test(name) || !types[path.extname(name)]) return null;
  return path.join(root, name);
}

// A file as sent: its bytes, gzipped once, and the tag that names this version. A
// file that changed on disk is read again.
const sent = new Map();
function versionOf(file, stat, data) {
  const known = sent.get(file);
  if (known && known.mtimeMs === stat.mtimeMs && known.size === stat.size) return known;
  const version = {
    mtimeMs: stat.mtimeMs, size: stat.size, data, gzipped: zlib.gzipSync(data, {level: 9}),
    tag: '"' + crypto.createHash('sha256').update(data).digest('base64url').slice(0, 27) + '"',
    modified: new Date(Math.floor(stat.mtimeMs / 1000) * 1000).toUTCString(),
  };
  sent.set(file, version);
  return version;
}

// A reload asks whether what it has is still the same, and gets 304 when it is.
function unchanged(request, version) {
  const tags = request.headers['if-none-match'];
  if (tags !== undefined) return tags.split(',').map((t) => t.trim()).includes(version.tag) || tags.trim() === '*';
  const since = Date.parse(request.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && since >= Date.parse(version.modified);
}

function serve(root, port, onListening) {
  const server = http.createServer((request, response) => {
    let file = null;
    try {
      file = fileFor(root, request.url);
    } catch (e) {
      file = null;  // a malformed escape
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {'Allow': 'GET, HEAD'}).end();
      return;
    }
    const notFound = () => response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
    if (!file) return notFound();
    fs.stat(file, (statError, stat) => {
      if (statError || !stat.isFile()) return notFound();
      fs.readFile(file, (error, data) => {
        if (error) return notFound();
        const version = versionOf(file, stat, data);
        const headers = {
          'Cache-Control': 'no-cache', 'ETag': version.tag, 'Last-Modified': version.modified,
          'Vary': 'Accept-Encoding',
        };
        if (unchanged(request, version)) {
          response.writeHead(304, headers).end();
          return;
        }
        const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '');
        const body = gzip ? version.gzipped : version.data;
        if (gzip) headers['Content-Encoding'] = 'gzip';
        headers['Content-Type'] = types[path.extname(file)];
        headers['Content-Length'] = body.length;
        response.writeHead(200, headers);
        response.end(request.method === 'HEAD' ? undefined : body);
      });
    });
  });
  server.listen(port, '127.0.0.1', () => onListening(server.address().port));
  return server;
}

// RETRACE_WEB_PORT: a decimal port, 1 to 65535, or 0 for any free one; unset or
// empty, the default. Anything else is refused, as every other setting is.
function portSetting(value) {
  if (value === undefined || value === '') return defaultPort;
  if (!/^[0-9]{1,5}$/.test(value) || Number(value) > 65535) return null;
  return Number(value);
}

module.exports = {serve, portSetting};

if (require.main === module) {
  const root = path.resolve(process.argv[2] || '.');
  const port = portSetting(process.env.RETRACE_WEB_PORT);
  if (port === null) {
    const shown = JSON.stringify(process.env.RETRACE_WEB_PORT.slice(0, 40)).slice(1, -1);
    console.error(`serve.js: RETRACE_WEB_PORT: expected a port from 1 to 65535 (0: any free one), got '${shown}'`);
    process.exit(2);
  }
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`serve.js: no index.html in ${root}`);
    process.exit(2);
  }
  const server = serve(root, port, (p) => console.log(`Retrace is on http://127.0.0.1:${p}/ (Ctrl+C stops)`));
  server.on('error', (e) => {
    console.error(`serve.js: ${e.message}`);
    process.exit(2);
  });
}
