// Reads the headless captures (8-bit RGB or indexed PNG, not interlaced) into plain RGB bytes.
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

function readPng(file) {
  const data = fs.readFileSync(file);
  let at = 8;
  let width = 0, height = 0, channels = 3;
  let palette = null;
  const compressed = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 3) || body[12] !== 0) throw new Error(`${file}: not 8-bit RGB or indexed`);
      channels = body[9] === 3 ? 1 : 3;
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      rows[y * stride + x] = (line[x] + predictor) & 0xFF;
    }
  }
  if (channels === 3) return {width, height, rgb: rows};
  if (!palette) throw new Error(`${file}: indexed with no palette`);
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < rows.length; i++) {
    const at = rows[i] * 3;
    if (at + 3 > palette.length) throw new Error(`${file}: index past the palette`);
    rgb[i * 3] = palette[at];
    rgb[i * 3 + 1] = palette[at + 1];
    rgb[i * 3 + 2] = palette[at + 2];
  }
  return {width, height, rgb};
}

module.exports = {readPng};
