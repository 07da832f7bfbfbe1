// The web page around the program: what it can do here, the start button, the program's start and end.
'use strict';

(function() {
  var programs = {
    intro: 'intro: every sound card (any argument opens the sound setup screen)',
    intro_gus: 'intro_gus: the UltraSound only',
  };
  var $ = function(id) { return document.getElementById(id); };
  var monitor = $('monitor');
  var startButton = $('start');
  var state = {
    phase: 'loading',  // loading, ready, running, ended, failed
    fetched: false,    // the program is fetched and compiled (it runs only on Start)
    exitCode: null,
    card: null,
    output: [],
    trace: [],
    stats: null,
  };
  // What tests and curious viewers can read; tests may put hooks here before Start.
  window.retracePage = state;

  // The program's own lines name the settings as the environment does; here they
  // are the page's parameters.
  var parameters = {RETRACE_CARDS: 'cards= in the address', RETRACE_TRACE: 'trace= in the address'};
  function inPageWords(line) {
    return line.replace(/^retrace: /, '').replace(/RETRACE_[A-Z_]+/g, function(name) { return parameters[name] || name; });
  }
  function problem(text) {
    $('problem').textContent = text;
    $('problem').hidden = false;
  }
  function status(text) { $('status').textContent = text; }
  function output(line) {
    state.output.push(line);
    $('output').hidden = false;
    $('output').textContent += line + '\n';
  }
  function fail(text) {
    state.phase = 'failed';
    problem(text);
    status('Stopped.');
    startButton.hidden = true;
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (monitor.requestFullscreen) {
      monitor.requestFullscreen().catch(function() {});
    }
  }
  $('fullscreen').addEventListener('click', toggleFullScreen);

  // Volume and mute, on the gain every sound of the program passes.
  var volume = {level: 1, muted: false, gain: null};
  function applyVolume() {
    if (volume.gain) volume.gain.gain.value = volume.muted ? 0 : volume.level;
    $('mute').textContent = volume.muted ? 'Unmute' : 'Mute';
    $('mute').setAttribute('aria-pressed', String(volume.muted));
  }
  $('mute').addEventListener('click', function() {
    volume.muted = !volume.muted;
    applyVolume();
  });
  $('volume').addEventListener('input', function() {
    volume.level = Number($('volume').value) / 100;
    applyVolume();
  });

  // The page in one file holds one program and its WebAssembly.
  var single = window.retraceSingle || null;
  if (single) {
    var only = {};
    only[single.program] = programs[single.program];
    programs = only;
  }
  var params = new URLSearchParams(location.search);
  if (params.get('embed') === '1') document.body.classList.add('embed');
  var program = params.get('program') || (single ? single.program : 'intro');
  var args = (params.get('args') || '').split(/\s+/).filter(function(a) { return a.length; });
  var environment = {};
  if (params.get('cards') !== null) environment.RETRACE_CARDS = params.get('cards');
  // The event trace, for tests and for people who study the show: kept in
  // retracePage.trace, one line an event.
  var tracing = params.get('trace') === '1';
  if (tracing) environment.RETRACE_TRACE = '-';
  if (!Object.prototype.hasOwnProperty.call(programs, program)) {
    fail('There is no program "' + program + '" here: choose intro or intro_gus.');
    return;
  }
  $('program').textContent = programs[program] + (args.length ? ', arguments ' + args.join(' ') : '');

  var AudioContextType = window.AudioContext || window.webkitAudioContext;
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser has no WebAssembly, which the emulated PC needs: the intro cannot run here.');
    return;
  }
  if (!AudioContextType) problem('This browser has no Web Audio: the intro runs, but in silence.');

  // The program is fetched and compiled as the page loads, so that Start has only to
  // run it; nothing of it runs before. Its WebAssembly is compiled once, for every
  // start.
  function fetchProgram() {
    var script = window.RetraceProgram ? Promise.resolve() : new Promise(function(resolve, reject) {
      var element = document.createElement('script');
      element.src = program + '.js';
      element.onload = resolve;
      element.onerror = reject;
      document.body.appendChild(element);
    });
    var compiled;
    if (single) {
      compiled = WebAssembly.compile(Uint8Array.from(atob(single.wasm), function(c) { return c.charCodeAt(0); }));
    } else {
      compiled = fetch(program + '.wasm').then(function(response) {
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        return WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response)
          : response.arrayBuffer().then(WebAssembly.compile);
      });
    }
    return Promise.all([script, compiled]).then(function(done) {
      state.fetched = true;
      return done[1];
    });
  }
  var fetched = fetchProgram();
  fetched.catch(function() { fail('The program ' + program + ' could not be loaded.'); });

  function makeAudioContext() {
    if (!AudioContextType) return null;
    var context;
    try {
      context = new AudioContextType({latencyHint: 'interactive', sampleRate: 44100});
    } catch (e) {
      context = new AudioContextType();
    }
    context.resume();
    volume.gain = context.createGain();
    volume.gain.connect(context.destination);
    applyVolume();
    return context;
  }

  // The host's counters appear once the program runs. While the program sleeps
  // through frames that hold its picture as it was (a screen waiting for a key),
  // nothing is presented, but the monitor shows those frames all the same.
  var displayHz = 25175000 / 359200;
  function showRate() {
    var last = {stats: null};
    setInterval(function() {
      var stats = state.host && state.host.stats;
      state.stats = stats || null;
      if (state.phase !== 'running' || !stats) return;
      var now = performance.now();
      var quiet = stats.quietMs + (stats.quietSince ? now - stats.quietSince : 0);
      // Each start counts afresh.
      if (last.stats !== stats) {
        last = {stats: stats, frames: stats.framesPresented, quiet: quiet, time: now};
        return;
      }
      var presented = stats.framesPresented - last.frames;
      var held = (quiet - last.quiet) * displayHz / 1000;
      var rate = (presented + held) * 1000 / (now - last.time);
      last = {stats: stats, frames: stats.framesPresented, quiet: quiet, time: now};
      // Written only when it changes: each write lays the page out again.
      var text = rate.toFixed(1) + (presented ? '' : ', the picture unchanged') + ' (the display asks for 70.086)';
      if ($('rate').textContent !== text) $('rate').textContent = text;
    }, 1000);
  }

  function start() {
    startButton.hidden = true;
    $('replay').hidden = true;
    $('problem').hidden = true;
    state.phase = 'running';
    state.startTime = performance.now();
    status('Loading the program…');
    if (environment.RETRACE_CARDS === 'none') $('card').textContent = 'No Sound (cards=none)';
    var hooks = window.retraceTestHooks || {};
    var audioContext = makeAudioContext();
    var host = {
      canvas: $('screen'),
      audioContext: audioContext,
      audioOutput: volume.gain,
      toggleFullScreen: toggleFullScreen,
      onPresent: function(image, now, tag) {
        if (host.stats && host.stats.framesPresented === 1) status('Running. Esc skips to the finale.');
        if (hooks.onPresent) hooks.onPresent(image, now, tag);
      },
      tagFrame: hooks.tagFrame,
      onAudio: hooks.onAudio,
      onAudioOpen: function(rate, playing, card) {
        state.card = card;
        $('card').textContent = (card || 'a card') + ', ' + rate + ' Hz' + (playing ? '' : ' (silent: no Web Audio)');
      },
    };
    state.host = host;
    function run(compiled) {
      RetraceProgram({
        arguments: args,
        instantiateWasm: function(imports, receive) {
          WebAssembly.instantiate(compiled, imports).then(function(instance) { receive(instance, compiled); },
            function(e) { fail('The program could not start: ' + e); });
          return {};
        },
        print: output,
        // The program's own error lines are shown whatever is traced.
        printErr: function(line) {
          if (/^retrace: /.test(line)) {
            problem(inPageWords(line));
          } else if (tracing) {
            state.trace.push(line);
          } else {
            output(line);
          }
        },
        preRun: [function(module) { Object.assign(module.ENV, environment); }],
        retrace: host,
        onExit: function(code) {
          state.phase = 'ended';
          state.exitCode = code;
          if (audioContext) audioContext.close();
          status('The show has ended' + (code ? ' (exit code ' + code + ').' : '.'));
          $('replay').hidden = false;
        },
        onAbort: function(what) { fail('The program stopped: ' + what); },
      }).catch(function(e) { fail('The program could not start: ' + e); });
    }
    fetched.then(run, function() {});
  }

  // The touch keys are held while touched, as a finger holds a key.
  Array.prototype.forEach.call(document.querySelectorAll('#touch-keys button'), function(button) {
    var code = Number(button.dataset.scan);
    var held = false;
    function set(down, event) {
      event.preventDefault();
      if (down === held || !state.host || !state.host.keyEvent) return;
      held = down;
      state.host.keyEvent(code, down);
    }
    button.addEventListener('pointerdown', function(e) { set(true, e); });
    ['pointerup', 'pointercancel', 'pointerleave'].forEach(function(type) {
      button.addEventListener(type, function(e) { set(false, e); });
    });
  });

  startButton.addEventListener('click', start);
  $('replay').addEventListener('click', start);
  showRate();
  startButton.disabled = false;
  state.phase = 'ready';
  status('Press Start: the show begins at once, with sound.');
})();
