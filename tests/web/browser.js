// Starts the system's Chromium headless, and the page's server, and opens the page with its recorders in.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serve} = require('../../host/web/serve.js');

const root = path.resolve(__dirname, '../..');
const pageFolder = path.join(root, 'build/web/page');
const chromium = process.env.RETRACE_CHROMIUM || '/usr/bin/chromium';

// Put into the page before its own script: records every picture shown (a hash of
// its RGB bytes, its mean brightness, when), the loudness of the sound scheduled in
// 1 ms steps of the context's time and of the stream's own time line, the output's
// time stamps, and when an audio context is made.
function recorders() {
  const frames = [];
  const sound = [];
  const stamps = [];
  const contexts = [];
  const stream = [];
  const Original = window.AudioContext;
  if (Original) {
    window.AudioContext = function(options) {
      contexts.push(performance.now());
      const context = new Original(options);
      setInterval(() => {
        if (context.state === 'running') stamps.push(context.getOutputTimestamp());
      }, 100);
      return context;
    };
  }
  window.retraceTestHooks = {
    frames, sound, stamps, contexts, stream,
    // Where the event trace stood (with trace=1 in the address) when the frame was
    // made, to tell the parts apart.
    tagFrame() { return window.retracePage ? window.retracePage.trace.length : 0; },
    onPresent(image, now, trace) {
      const d = image.data;
      let hash = 0x811c9dc5;
      let sum = 0;
      for (let i = 0; i < d.length; i += 4) {
        hash = Math.imul(hash ^ d[i], 16777619);
        hash = Math.imul(hash ^ d[i + 1], 16777619);
        hash = Math.imul(hash ^ d[i + 2], 16777619);
        sum += d[i] + d[i + 1] + d[i + 2];
      }
      frames.push({time: now, hash: hash >>> 0, mean: sum / (d.length * 0.75), trace});
    },
    onAudio(left, right, start, rate, streamFrame) {
      // The stream in whole steps of its own frames, whatever the chunks handed over.
      const step = Math.max(1, Math.round(rate / 1000));
      for (let i = 0; i < left.length; i++) {
        const bin = Math.floor((streamFrame + i) / step);
        while (stream.length <= bin) stream.push({time: stream.length * step / rate, energy: 0});
        stream[bin].energy += (left[i] * left[i] + right[i] * right[i]) / step;
      }
      for (let i = 0; i < left.length; i += step) {
        let energy = 0;
        const end = Math.min(left.length, i + step);
        for (let j = i; j < end; j++) energy += left[j] * left[j] + right[j] * right[j];
        sound.push({time: start + i / rate, energy: energy / (end - i)});
      }
    },
  };
}

// The same hash of plain RGB bytes, for the native captures.
function hashRgb(rgb) {
  let hash = 0x811c9dc5;
  for (let i = 0; i < rgb.length; i++) hash = Math.imul(hash ^ rgb[i], 16777619);
  return hash >>> 0;
}

// `extraArgs`: more of Chromium's switches, and then a page keeps the window's size.
async function startBrowser(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'retrace-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, ...extraArgs];
  // Chromium's sandbox refuses to run as root; nowhere else is it turned off.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  let port = 0;
  const server = await new Promise((resolve) => {
    const s = serve(pageFolder, 0, (p) => { port = p; resolve(s); });
  });
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args,
    ...(extraArgs.length ? {defaultViewport: null} : {})});
  return {
    browser,
    url: (query) => `http://127.0.0.1:${port}/${query || ''}`,
    async close() {
      await browser.close();
      server.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// A fresh page of its own context (at `url`, else the server's page with `query`);
// `errors` collects console errors and page errors.
// `setup(page)` runs before the page loads (to watch the network, say).
// `viewport`: null keeps the window's own size.
async function openPage(session, query, {record = true, before, setup, url, viewport = {width: 800, height: 900}} = {}) {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  if (setup) await setup(page);
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  if (before) await page.evaluateOnNewDocument(before);
  if (record) await page.evaluateOnNewDocument(recorders);
  if (viewport) await page.setViewport(viewport);
  await page.goto(url || session.url(query));
  return {page, errors, close: () => context.close()};
}

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

// Waits until `condition` (run in the page) holds, at most `ms`.
async function waitIn(page, condition, ms, arg) {
  await page.waitForFunction(condition, {timeout: ms, polling: 50}, arg);
}

// Presses Start once the page is ready and waits for the first frame; returns the
// page's time of the click.
async function startShow(page) {
  await waitIn(page, () => window.retracePage.phase === 'ready', 10000);
  const clicked = await page.evaluate(() => performance.now());
  await page.click('#start');
  await waitIn(page, () => window.retraceTestHooks.frames.length > 0, 10000);
  return clicked;
}

module.exports = {startBrowser, openPage, startShow, hashRgb, sleep, waitIn, root, pageFolder, chromium};
