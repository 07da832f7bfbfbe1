// Reads the headless captures (8-bit RGB or 8-bit indexed PNG, not interlaced) into plain RGB bytes.
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The filtered rows undone: `bytes` a pixel, `stride` a row.
function unfilter(raw, stride, height, bytes) {
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= bytes ? out[y * stride + x - bytes] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= bytes && y > 0 ? out[(y - 1) * stride + x - bytes] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      out[y * stride + x] = (line[x] + predictor) & 0xFF;
    }
  }
  return out;
}

function readPng(file) {
  const data = fs.readFileSync(file);
  let at = 8;
  let width = 0, height = 0, indexed = false, palette = null;
  const compressed = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      indexed = body[9] === 3;
      if (body[8] !== 8 || (body[9] !== 2 && !indexed) || body[12] !== 0) {
        throw new Error(`${file}: not 8-bit RGB or indexed`);
      }
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  if (!indexed) return {width, height, rgb: unfilter(raw, width * 3, height, 3)};
  if (!palette) throw new Error(`${file}: indexed without a palette`);
  const indices = unfilter(raw, width, height, 1);
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < indices.length; i++) palette.copy(rgb, i * 3, indices[i] * 3, indices[i] * 3 + 3);
  return {width, height, rgb};
}

module.exports = {readPng};
