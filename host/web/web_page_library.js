// The web host's page side: the canvas monitor, the keys, Web Audio, and the turns given to the browser.
//
// The page hands over, in Module.retrace (and gets back stats, and keyEvent(code,
// down) for keys of its own): canvas (the monitor, shown as a 4:3 box
// with no smoothing), audioContext (made on the start button's click, or null),
// audioOutput (the node the sound goes to, else the context's destination),
// toggleFullScreen, and optionally, for tests, onPresent(imageData, time, tag) with
// what tagFrame() said when the frame was given, and onAudio(left, right,
// contextTime, rate, streamFrame).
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
    // Key events as the page took them (set-1 codes, -1: the keyboard lost), for the
    // host's keyboard buffer, which takes them all at each frame.
    events: [],
    listening: false,

    onKey: function(event) {
      var R = RetracePage;
      var down = event.type === 'keydown';
      // Alt+Enter is the page's: its press never reaches the PC, nor then its release.
      if (down && event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
        event.preventDefault();
        if (!event.repeat && Module.retrace.toggleFullScreen) Module.retrace.toggleFullScreen();
        return;
      }
      var code = R.scanCodes[event.code];
      if (!code) return;
      // Arrows, space, Tab and the rest move nothing on the page while the PC has
      // them; the browser keeps its own keys (with Ctrl or Meta, function keys).
      if (!event.ctrlKey && !event.metaKey && !/^F\d+$/.test(event.code)) event.preventDefault();
      R.keyEvent(down ? code : code | 0x80);
    },
    // Keys let go while the page had no keyboard send no release here.
    onKeyboardLost: function() { RetracePage.keyEvent(-1); },
    // A program asleep until the next key event is woken, after the event's handlers.
    keyEvent: function(code) {
      var R = RetracePage;
      R.events.push(code);
      if (R.keyWake) R.keyWake();
    },
    keyWake: null,

    // While the program waits for a key with no stream open the audio context has
    // nothing to play: it rests, and runs again on the next key (its stream opens
    // after one) or when a stream opens.
    audioResting: false,
    restAudio: function() {
      var R = RetracePage;
      var context = Module.retrace.audioContext;
      if (R.audio.open || !context || context.state !== 'running') return;
      context.suspend();
      R.audioResting = true;
    },
    wakeAudio: function() {
      var R = RetracePage;
      var context = Module.retrace.audioContext;
      if (!R.audioResting) return;
      R.audioResting = false;
      if (context && context.state !== 'closed') context.resume();
    },

    // Runs fn after `delay` ms, as a task of the scheduler's where there is one: the
    // scheduler's tasks are not held back as nested timers are (4 ms).
    later: function(fn, delay) {
      if (window.scheduler && window.scheduler.postTask) {
        window.scheduler.postTask(fn, {delay: delay});
      } else {
        setTimeout(fn, delay);
      }
    },

    // The monitor: a canvas of the picture's own size, which the page shows at the
    // box's size with no smoothing, so the browser's compositor does the scaling.
    // Each frame is shown when the sound of its moment is heard; a hidden page is
    // given no frames, and shows the newest at once when it is seen again.
    pending: [],   // {image, at, tag}: frames to show, in order
    timer: null,
    image: null,   // the newest picture given
    drawn: null,   // the picture the canvas holds

    show: function() {
      var R = RetracePage;
      R.timer = null;
      var now = performance.now();
      // Frames due together are all given to the canvas in order, as a monitor would
      // have shown them; the browser shows the last.
      while (R.pending.length && R.pending[0].at <= now + 1) {
        var frame = R.pending.shift();
        R.draw(frame.image);
        R.stats.framesPresented++;
        if (R.stats.framesPresented === 1) R.stats.firstFrameTime = now;
        R.stats.lastFrameTime = now;
        if (Module.retrace.onPresent) Module.retrace.onPresent(frame.image, now, frame.tag);
      }
      R.schedule();
    },

    schedule: function() {
      var R = RetracePage;
      if (R.timer !== null || !R.pending.length) return;
      R.timer = setTimeout(R.show, Math.max(0, R.pending[0].at - performance.now()));
    },

    draw: function(image) {
      var R = RetracePage;
      if (document.hidden || image === R.drawn) return;
      var canvas = Module.retrace.canvas;
      if (canvas.width !== image.width || canvas.height !== image.height) {
        canvas.width = image.width;
        canvas.height = image.height;
      }
      // Opaque: the compositor then draws nothing of what lies under it (the still).
      canvas.getContext('2d', {alpha: false}).putImageData(image, 0, 0);
      R.drawn = image;
      R.stats.framesDrawn++;
    },

    onVisible: function() {
      var R = RetracePage;
      // A program that aborted has no frame to give.
      if (document.hidden || ABORT) return;
      // What was given before the page was hidden is older than the newest frame.
      if (R.timer !== null) clearTimeout(R.timer);
      R.timer = null;
      R.pending = [];
      _WebPageShowNewest();
    },

    // The page's time (ms) at which frame `streamFrame` of the stream is heard: its
    // run's place on the context, then the output's own stamp of which moment of the
    // context is heard when (the context's time less its latencies without one).
    // null: no stream plays, or that moment is not placed yet.
    heardAt: function(streamFrame) {
      var A = RetracePage.audio;
      if (!A.open || streamFrame < 0) return null;
      var run = null;
      for (var i = A.runs.length - 1; i >= 0 && !run; i--) if (A.runs[i].frame <= streamFrame) run = A.runs[i];
      if (!run) return null;
      var at = run.time + (streamFrame - run.frame) / A.rate;
      var context = A.context;
      var stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
      if (stamp && stamp.performanceTime > 0) return stamp.performanceTime + (at - stamp.contextTime) * 1000;
      var latency = (context.outputLatency || 0) + (context.baseLatency || 0);
      return performance.now() + (at - context.currentTime + latency) * 1000;
    },
    // A frame is never kept longer than this (a context that does not play).
    latestMs: 250,
    pendingMost: 32,

    // Sound: chunks of frames scheduled back to back on the context, a lead ahead
    // of what it plays; after an underrun a new run starts a lead ahead again. The
    // lead starts small and grows by a step at each underrun that the browser's own
    // pace caused (not a stall of the page, which drops what it missed).
    lead: 0.02,
    leadStep: 0.01,
    leadMost: 0.1,
    margin: 0.005,
    // The context's clock runs a little slower than the page's: a chunk that would
    // queue more than this beyond the lead is dropped, so the queue keeps its length
    // (more than a hand-over the host makes late, 50 ms at most).
    drift: 0.06,
    lastPlay: 0,
    audio: {open: false},

    // quietMs: the time the program slept through frames that held its picture as
    // it was (quietSince: since when it sleeps so now, else 0).
    stats: {framesPresented: 0, framesDrawn: 0, framesColoured: 0, wakeUps: 0, firstFrameTime: 0, lastFrameTime: 0, underruns: 0, stalls: 0, droppedMs: 0, lead: 0, queueMs: 0,
            quietMs: 0, quietSince: 0},
  },

  WebPageStart__deps: ['$RetracePage'],
  WebPageStart: function() {
    var R = RetracePage;
    Module.retrace.stats = R.stats;
    // The page's own keys (a touch screen's) as set-1 press codes.
    Module.retrace.keyEvent = function(code, down) { R.keyEvent(down ? code : code | 0x80); };
    if (!R.listening) {
      window.addEventListener('keydown', R.onKey);
      window.addEventListener('keyup', R.onKey);
      window.addEventListener('blur', R.onKeyboardLost);
      document.addEventListener('visibilitychange', R.onVisible);
      R.listening = true;
    }
    addOnExit(function() {
      window.removeEventListener('keydown', R.onKey);
      window.removeEventListener('keyup', R.onKey);
      window.removeEventListener('blur', R.onKeyboardLost);
      document.removeEventListener('visibilitychange', R.onVisible);
      R.listening = false;
    });
  },

  // The program's exit while it runs on a wake-up ends there, as an exit, not as an
  // error of the page: hence the runtime's own wrappers around the callbacks. A wait
  // sleeps whole milliseconds, never less than one (what is due sooner runs a little
  // late, as periodic work may); 0 is a turn for the browser and back at once. The
  // scheduler's tasks are not held back as nested timers are (4 ms).
  WebPageSleep__deps: ['$RetracePage', '$callUserCallback'],
  WebPageSleep: function(milliseconds) {
    // Runs again as the program is woken (Asyncify's rewind): counted once, here.
    Asyncify.handleSleep(function(wakeUp) {
      RetracePage.stats.wakeUps++;
      var delay = milliseconds > 0 ? Math.max(1, Math.ceil(milliseconds)) : 0;
      RetracePage.later(function() { callUserCallback(wakeUp); }, delay);
    });
  },

  // The first of the time and a key event wakes the program; a timer left from a
  // sleep a key ended does nothing.
  WebPageSleepUntilKey__deps: ['$RetracePage', '$callUserCallback'],
  WebPageSleepUntilKey: function(milliseconds) {
    var R = RetracePage;
    Asyncify.handleSleep(function(wakeUp) {
      R.stats.wakeUps++;
      var woken = false;
      var wake = function() {
        if (woken) return;
        woken = true;
        R.keyWake = null;
        R.stats.quietMs += performance.now() - R.stats.quietSince;
        R.stats.quietSince = 0;
        callUserCallback(wakeUp);
      };
      R.keyWake = function() {
        R.wakeAudio();
        R.later(wake, 0);
      };
      if (milliseconds >= 0) R.later(wake, Math.max(1, Math.ceil(milliseconds)));
      R.restAudio();
      R.stats.quietSince = performance.now();
    });
  },

  WebPageHidden: function() { return document.hidden ? 1 : 0; },

  WebPagePresent__deps: ['$RetracePage'],
  WebPagePresent: function(rgba, width, height, changed, streamFrame) {
    var R = RetracePage;
    if (changed || !R.image || R.image.width !== width || R.image.height !== height) {
      R.stats.framesColoured++;
      R.image = new ImageData(new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + width * height * 4).buffer), width, height);
    }
    var now = performance.now();
    var at = R.heardAt(streamFrame);
    if (at === null) at = now;
    // Never before the frame ahead of it, whatever the stamps said in between.
    var last = R.pending.length ? R.pending[R.pending.length - 1].at : 0;
    var tag = Module.retrace.tagFrame ? Module.retrace.tagFrame() : null;
    R.pending.push({image: R.image, at: Math.max(last, Math.min(at, now + R.latestMs)), tag: tag});
    if (R.pending.length > R.pendingMost) R.pending.shift();
    // A frame due now (no stream plays) is shown at once, with no timer of its own.
    if (R.timer === null && R.pending[0].at <= now + 1) {
      R.show();
    } else {
      R.schedule();
    }
  },

  WebPageNextKey__deps: ['$RetracePage'],
  WebPageNextKey: function() {
    return RetracePage.events.length ? RetracePage.events.shift() : 0;
  },

  WebAudioOpen__deps: ['$RetracePage'],
  WebAudioOpen: function(rate, card) {
    var R = RetracePage;
    var context = Module.retrace.audioContext;
    if (context && context.state === 'closed') context = null;
    if (Module.retrace.onAudioOpen) Module.retrace.onAudioOpen(rate, !!context, UTF8ToString(card));
    if (!context) return 0;
    R.wakeAudio();
    var A = {open: true, rate: rate, frames: 0, context: context, end: 0, runs: [], dropped: false,
             output: context.createGain()};
    A.output.connect(Module.retrace.audioOutput || context.destination);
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

  WebAudioDrop__deps: ['$RetracePage'],
  WebAudioDrop: function(frames) {
    var R = RetracePage;
    var A = R.audio;
    A.frames += frames;
    A.end = 0;
    A.dropped = true;
    R.stats.underruns++;
    R.stats.stalls++;
    R.stats.droppedMs += frames / A.rate * 1000;
  },

  WebAudioPlay__deps: ['$RetracePage'],
  WebAudioPlay: function(frames, count) {
    var R = RetracePage;
    var A = R.audio;
    var first = A.frames;
    A.frames += count;
    var context = A.context;
    var now = performance.now();
    var gap = (now - R.lastPlay) / 1000;
    R.lastPlay = now;
    var start = A.end;
    var queued = start - context.currentTime;
    if (queued < R.margin) {
      if (A.runs.length && !A.dropped) {
        R.stats.underruns++;
        if (gap < R.leadMost) R.lead = Math.min(R.leadMost, R.lead + R.leadStep);
      }
      A.dropped = false;
      start = context.currentTime + R.lead;
      R.stats.lead = R.lead;
      A.runs.push({frame: first, time: start});
    } else if (queued > R.lead + R.drift) {
      A.runs.push({frame: A.frames, time: start});
      R.stats.droppedMs += count / A.rate * 1000;
      return;
    }
    if (A.runs.length > 16) A.runs.shift();
    var buffer = context.createBuffer(2, count, A.rate);
    var left = buffer.getChannelData(0);
    var right = buffer.getChannelData(1);
    var at = frames >> 1;
    for (var i = 0; i < count; i++) {
      left[i] = HEAP16[at + 2 * i] / 32768;
      right[i] = HEAP16[at + 2 * i + 1] / 32768;
    }
    var node = context.createBufferSource();
    node.buffer = buffer;
    node.connect(A.output);
    node.start(start);
    A.end = start + count / A.rate;
    R.stats.queueMs = (A.end - context.currentTime + (context.outputLatency || 0) + (context.baseLatency || 0)) * 1000;
    if (Module.retrace.onAudio) Module.retrace.onAudio(left, right, start, A.rate, first);
  },
});
