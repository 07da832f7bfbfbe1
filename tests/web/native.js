// The native headless run of a program, for the pictures the page must show too.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {readPng} = require('./png.js');
const {hashRgb, root} = require('./browser.js');

const nativeFolder = process.env.RETRACE_NATIVE_BUILD || path.join(root, 'build/release');

// Hashes of the frames captured (RETRACE_CAPTURE syntax), in frame order, from a
// headless run with these scripted keys and arguments.
function nativeFrames(program, args, capture, keys, environment = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'retrace-native-'));
  try {
    execFileSync(path.join(nativeFolder, 'intro', program), args, {
      env: Object.assign({}, process.env, environment, {
        RETRACE_BACKEND: 'headless', RETRACE_CAPTURE: capture, RETRACE_CAPTURE_DIR: dir, RETRACE_KEYS: keys,
      }),
      stdio: ['ignore', 'ignore', 'inherit'],
      timeout: 120000,
    });
    return fs.readdirSync(dir).filter((name) => name.endsWith('.png')).sort().map((name) => ({
      frame: Number(name.match(/\d+/)[0]),
      hash: hashRgb(readPng(path.join(dir, name)).rgb),
    }));
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// The event trace of a headless run, line by line.
function nativeTrace(program, args, keys, environment = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'retrace-native-'));
  try {
    const file = path.join(dir, 'trace');
    execFileSync(path.join(nativeFolder, 'intro', program), args, {
      env: Object.assign({}, process.env, environment, {RETRACE_BACKEND: 'headless', RETRACE_TRACE: file, RETRACE_KEYS: keys}),
      stdio: ['ignore', 'ignore', 'inherit'],
      timeout: 120000,
    });
    return fs.readFileSync(file, 'utf8').split('\n');
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// The display frames shown between two lines of a trace.
function framesBetween(trace, first, last) {
  const from = trace.indexOf(first), to = trace.indexOf(last, from);
  const frames = trace.slice(from, to).filter((l) => l.startsWith('display ')).map((l) => Number(l.split(' ')[1]));
  return [frames[0], frames[frames.length - 1]];
}

// The pictures in the order they were first shown, repeats of the one before dropped.
function distinct(hashes) {
  return hashes.filter((h, i) => i === 0 || h !== hashes[i - 1]);
}

// The pictures shown against the native run's, from where the native run's first one
// is shown: where that is, how many of the next `count` are not the native run's next
// one, and how many native ones were passed over on the way.
function againstNative(shown, native, count = 30) {
  const first = shown.indexOf(native[0]);
  let at = 0, wrong = 0, matched = 0;
  for (const hash of shown.slice(Math.max(0, first), Math.max(0, first) + Math.min(count, native.length))) {
    const found = native.indexOf(hash, at);
    if (found < 0) {
      wrong++;
      continue;
    }
    at = found + 1;
    matched++;
  }
  return {first, wrong, skipped: at - matched};
}

module.exports = {nativeFrames, nativeTrace, framesBetween, distinct, againstNative, nativeFolder};
