// Serves the built page folder on 127.0.0.1 only: node serve.js <folder> [port]; port 0 picks a free one.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
};

// Only files directly in the folder, by a plain name: nothing above or beside it.
function fileFor(root, url) {
  let name = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname).slice(1);
  if (name === '') name = 'index.html';
  if (!/^[A-Za-z0-9_][A-Za-z0-9_.-]*$/.test(name) || !types[path.extname(name)]) return null;
  return path.join(root, name);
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
    fs.readFile(file || '', (error, data) => {
      if (!file || error) {
        response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)],
        'Content-Length': data.length,
        'Cache-Control': 'no-cache',
      });
      response.end(request.method === 'HEAD' ? undefined : data);
    });
  });
  server.listen(port, '127.0.0.1', () => onListening(server.address().port));
  return server;
}

module.exports = {serve};

if (require.main === module) {
  const root = path.resolve(process.argv[2] || '.');
  const port = Number(process.argv[3] || 8086);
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
