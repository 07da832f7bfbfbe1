// The web host's page side: the canvas monitor, the keys, Web Audio, and the turns given to the browser.
//
// The page hands over, in Module.retrace: canvas (the monitor, inside a 4:3 box),
// audioContext (made on the start button's click, or null), toggleFullScreen, and
// optionally onPresent(imageData, time) and onAudio(left, right, contextTime, rate)
// for tests.
mergeInto(LibraryManager.library, {
  $RetracePage: {
    // Set-1 press codes by KeyboardEvent.code. Extended keys give their code
    // without the E0h prefix, as the window host does.
    scanCodes: {
      Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06,
      Digit6: 0x07, Digit7: 0x08, Digit8: 0x09, Digit9: 0x0A, Digit0: 0x0B, Minus: 0x0C,
      Equal: 0x0D, Backspace: 0x0E, Tab: 0x0F, KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12,
      KeyR: 0x13, KeyT: 0x14, KeyY: 0x15, KeyU: 0x16, KeyI: 0x17, KeyO: 0x18, KeyP: 0x19,
      BracketLeft: 0x1A, BracketRight: 0x1B, Enter: 0x1C, ControlLeft: 0x1D, KeyA: 0x1E,
      KeyS: 0x1F, KeyD: 0x20, KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24, KeyK: 0x25,
      KeyL: 0x26, Semicolon: 0x27, Quote: 0x28, Backquote: 0x29, ShiftLeft: 0x2A,
      Backslash: 0x2B, KeyZ: 0x2C, KeyX: 0x2D, KeyC: 0x2E, KeyV: 0x2F, KeyB: 0x30,
      KeyN: 0x31, KeyM: 0x32, Comma: 0x33, Period: 0x34, Slash: 0x35, ShiftRight: 0x36,
      NumpadMultiply: 0x37, AltLeft: 0x38, Space: 0x39, CapsLock: 0x3A, F1: 0x3B, F2: 0x3C,
      F3: 0x3D, F4: 0x3E, F5: 0x3F, F6: 0x40, F7: 0x41, F8: 0x42, F9: 0x43, F10: 0x44,
      NumLock: 0x45, ScrollLock: 0x46, Numpad7: 0x47, Numpad8: 0x48, Numpad9: 0x49,
      NumpadSubtract: 0x4A, Numpad4: 0x4B, Numpad5: 0x4C, Numpad6: 0x4D, NumpadAdd: 0x4E,
      Numpad1: 0x4F, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52, NumpadDecimal: 0x53,
      IntlBackslash: 0x56, F11: 0x57, F12: 0x58,
      NumpadEnter: 0x1C, ControlRight: 0x1D, NumpadDivide: 0x35, PrintScreen: 0x37,
      AltRight: 0x38, Home: 0x47, ArrowUp: 0x48, PageUp: 0x49, ArrowLeft: 0x4B,
      ArrowRight: 0x4D, End: 0x4F, ArrowDown: 0x50, PageDown: 0x51, Insert: 0x52,
      Delete: 0x53, MetaLeft: 0x5B, MetaRight: 0x5C, ContextMenu: 0x5D,
    },
    // Like a keyboard's buffer: events reach the port one a frame, a full one drops.
    keys: [],
    keyBufferSize: 16,
    swallowedRelease: null,  // the Enter of an Alt+Enter: its release is not the PC's
    listening: false,

    onKey: function(event) {
      var down = event.type === 'keydown';
      if (down && event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
        event.preventDefault();
        if (!event.repeat && Module.retrace.toggleFullScreen) Module.retrace.toggleFullScreen();
        RetracePage.swallowedRelease = event.code;
        return;
      }
      if (!down && event.code === RetracePage.swallowedRelease) {
        RetracePage.swallowedRelease = null;
        return;
      }
      var code = RetracePage.scanCodes[event.code];
      if (!code) return;
      // Arrows, space, Tab and the rest move nothing on the page while the PC has
      // them; the browser keeps its own keys (with Ctrl or Meta, function keys).
      if (!event.ctrlKey && !event.metaKey && !/^F\d+$/.test(event.code)) event.preventDefault();
      if (RetracePage.keys.length >= RetracePage.keyBufferSize) return;
      // Held keys repeat their press code, as the keyboard's typematic does.
      RetracePage.keys.push(down ? code : code | 0x80);
    },

    // The monitor: the picture at its own size, then into the canvas. Sharp at any
    // size: the canvas holds a whole multiple of the picture at least as large as
    // it is shown (each pixel repeated), and the page scales that down smoothly, so
    // that a shown pixel straddling two picture pixels blends them and no other does.
    source: null,
    sourceContext: null,
    image: null,

    draw: function() {
      var R = RetracePage;
      if (!R.source) return;
      var canvas = Module.retrace.canvas;
      var ratio = window.devicePixelRatio || 1;
      var width = R.source.width * Math.max(1, Math.ceil(canvas.clientWidth * ratio / R.source.width));
      var height = R.source.height * Math.max(1, Math.ceil(canvas.clientHeight * ratio / R.source.height));
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      var out = canvas.getContext('2d');
      out.imageSmoothingEnabled = false;
      out.drawImage(R.source, 0, 0, width, height);
    },

    // Sound: chunks of frames scheduled back to back on the context, a lead ahead
    // of what it plays; after an underrun a new run starts a lead ahead again. What
    // the program plays now is heard a lead later, so the lead starts small and
    // grows by a step at each underrun that the browser's own pace caused (not a
    // long stretch of the program's work without a wait, as at start-up).
    lead: 0.02,
    leadStep: 0.01,
    leadMost: 0.1,
    margin: 0.005,
    lastPlay: 0,
    audio: {open: false},

    // Turns given to the browser: a timer for whole milliseconds, a message (no
    // timer clamping) for less.
    channel: null,
    wakeUp: null,

    stats: {framesPresented: 0, firstFrameTime: 0, lastFrameTime: 0, underruns: 0, stalls: 0, lead: 0, queueMs: 0},
  },

  WebPageStart__deps: ['$RetracePage'],
  WebPageStart: function() {
    var R = RetracePage;
    Module.retrace.stats = R.stats;
    if (!R.listening) {
      window.addEventListener('keydown', R.onKey);
      window.addEventListener('keyup', R.onKey);
      window.addEventListener('resize', R.draw);
      document.addEventListener('fullscreenchange', R.draw);
      R.listening = true;
    }
    addOnExit(function() {
      window.removeEventListener('keydown', R.onKey);
      window.removeEventListener('keyup', R.onKey);
      R.listening = false;
    });
  },

  // The program's exit while it runs on a wake-up ends there, as an exit, not as an
  // error of the page: hence the runtime's own wrappers around the callbacks.
  WebPageSleep__deps: ['$RetracePage', '$safeSetTimeout', '$callUserCallback'],
  WebPageSleep: function(milliseconds) {
    var R = RetracePage;
    Asyncify.handleSleep(function(wakeUp) {
      if (milliseconds >= 1) {
        safeSetTimeout(wakeUp, Math.ceil(milliseconds));
        return;
      }
      if (!R.channel) {
        R.channel = new MessageChannel();
        R.channel.port1.onmessage = function() {
          var w = R.wakeUp;
          R.wakeUp = null;
          callUserCallback(w);
        };
      }
      R.wakeUp = wakeUp;
      R.channel.port2.postMessage(0);
    });
  },

  WebPagePresent__deps: ['$RetracePage'],
  WebPagePresent: function(rgba, width, height, changed) {
    var R = RetracePage;
    if (!R.source || R.source.width !== width || R.source.height !== height) {
      R.source = document.createElement('canvas');
      R.source.width = width;
      R.source.height = height;
      R.sourceContext = R.source.getContext('2d');
      R.image = new ImageData(width, height);
      changed = true;
    }
    if (changed) {
      R.image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
      R.sourceContext.putImageData(R.image, 0, 0);
      R.draw();
    }
    var now = performance.now();
    if (R.stats.framesPresented === 0) R.stats.firstFrameTime = now;
    R.stats.lastFrameTime = now;
    R.stats.framesPresented++;
    if (Module.retrace.onPresent) Module.retrace.onPresent(R.image, now);
  },

  WebPageNextKey__deps: ['$RetracePage'],
  WebPageNextKey: function() {
    return RetracePage.keys.length ? RetracePage.keys.shift() : 0;
  },

  WebAudioOpen__deps: ['$RetracePage'],
  WebAudioOpen: function(rate, card) {
    var R = RetracePage;
    var context = Module.retrace.audioContext;
    if (context && context.state === 'closed') context = null;
    if (Module.retrace.onAudioOpen) Module.retrace.onAudioOpen(rate, !!context, UTF8ToString(card));
    if (!context) return 0;
    var A = {open: true, rate: rate, frames: 0, openedAt: performance.now(), context: context,
             end: 0, runs: [], output: context.createGain()};
    A.output.connect(context.destination);
    R.audio = A;
    R.stats.lead = R.lead;
    return 1;
  },

  WebAudioClose__deps: ['$RetracePage'],
  WebAudioClose: function() {
    var A = RetracePage.audio;
    if (A.output) A.output.disconnect();
    RetracePage.audio = {open: false};
  },

  WebAudioWanted__deps: ['$RetracePage'],
  WebAudioWanted: function(lagMilliseconds) {
    var R = RetracePage;
    var A = R.audio;
    if (!A.open) return 0;
    // The context's clock runs a little slower than the page's: give it less.
    var queued = A.end - A.context.currentTime;
    if (A.end && queued > R.lead + 0.03) A.openedAt += (queued - R.lead) * 1000;
    var due = Math.floor((performance.now() - lagMilliseconds - A.openedAt) / 1000 * A.rate);
    return Math.max(0, due - A.frames);
  },

  WebAudioPlay__deps: ['$RetracePage'],
  WebAudioPlay: function(frames, count) {
    var R = RetracePage;
    var A = R.audio;
    var first = A.frames;
    A.frames += count;
    var context = A.context;
    var buffer = context.createBuffer(2, count, A.rate);
    var left = buffer.getChannelData(0);
    var right = buffer.getChannelData(1);
    var at = frames >> 1;
    for (var i = 0; i < count; i++) {
      left[i] = HEAP16[at + 2 * i] / 32768;
      right[i] = HEAP16[at + 2 * i + 1] / 32768;
    }
    var now = performance.now();
    var gap = (now - R.lastPlay) / 1000;
    R.lastPlay = now;
    var start = A.end;
    if (start < context.currentTime + R.margin) {
      if (A.runs.length && gap < R.leadMost) {
        R.stats.underruns++;
        R.lead = Math.min(R.leadMost, R.lead + R.leadStep);
      } else if (A.runs.length) {
        R.stats.stalls++;
      }
      start = context.currentTime + R.lead;
      R.stats.lead = R.lead;
      A.runs.push({frame: first, time: start});
      if (A.runs.length > 8) A.runs.shift();
    }
    var node = context.createBufferSource();
    node.buffer = buffer;
    node.connect(A.output);
    node.start(start);
    A.end = start + count / A.rate;
    if (Module.retrace.onAudio) Module.retrace.onAudio(left, right, start, A.rate);
  },

  WebAudioHeard__deps: ['$RetracePage'],
  WebAudioHeard: function() {
    var A = RetracePage.audio;
    if (!A.open) return 0;
    // The output's own stamp says which moment of the context is heard when; the
    // time since carries it on smoothly between the device's pulls. Without it,
    // the context's time less its latencies.
    var context = A.context;
    var heard;
    var stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime > 0) {
      heard = stamp.contextTime + Math.max(0, performance.now() - stamp.performanceTime) / 1000;
    } else {
      heard = context.currentTime - (context.outputLatency || 0) - (context.baseLatency || 0);
    }
    var frames = 0;
    for (var i = 0; i < A.runs.length; i++) {
      var run = A.runs[i];
      if (run.time > heard) break;
      var limit = i + 1 < A.runs.length ? A.runs[i + 1].frame : A.frames;
      frames = Math.min(limit, run.frame + (heard - run.time) * A.rate);
    }
    A.heard = Math.max(A.heard || 0, frames);  // never back, whatever the stamps do
    // What a sound started now waits before it is heard.
    RetracePage.stats.queueMs = (A.frames - A.heard) / A.rate * 1000;
    return A.heard;
  },
});
