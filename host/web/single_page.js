// Makes the page in one file, to open from disk or mail: node single_page.js <page folder> <program> <out.html>.
'use strict';
const fs = require('fs');
const path = require('path');

const [folder, program, out] = process.argv.slice(2);
const read = (name) => fs.readFileSync(path.join(folder, name), 'utf8');
// Inline text may not end its own element early.
const inline = (text) => text.replace(/<\/(script|style)/gi, '<\\/$1');

const wasm = fs.readFileSync(path.join(folder, `${program}.wasm`)).toString('base64');
const still = 'data:image/png;base64,' + fs.readFileSync(path.join(folder, 'still.png')).toString('base64');
let html = read('index.html');
const parts = [
  ['<link rel="stylesheet" href="page.css">', `<style>\n${inline(read('page.css').replace('url(still.png)', `url(${still})`))}</style>`],
  ['<script src="page.js"></script>',
    `<script>window.retraceSingle = {program: ${JSON.stringify(program)}, wasm: "${wasm}"};</script>\n` +
    `<script>\n${inline(read(`${program}.js`))}</script>\n<script>\n${inline(read('page.js'))}</script>`],
];
for (const [from, to] of parts) {
  if (!html.includes(from)) throw new Error(`index.html has no ${from}`);
  html = html.replace(from, () => to);
}
fs.writeFileSync(out + '.part', html);
fs.renameSync(out + '.part', out);
