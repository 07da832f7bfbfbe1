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
    exitCode: null,
    card: null,
    output: [],
    trace: [],
    stats: null,
  };
  // What tests and curious viewers can read; tests may put hooks here before Start.
  window.retracePage = state;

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

  var params = new URLSearchParams(location.search);
  var program = params.get('program') || 'intro';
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

  function makeAudioContext() {
    if (!AudioContextType) return null;
    var context;
    try {
      context = new AudioContextType({latencyHint: 'interactive', sampleRate: 44100});
    } catch (e) {
      context = new AudioContextType();
    }
    context.resume();
    return context;
  }

  // The host's counters appear once the program runs.
  function showRate() {
    var last = {frames: 0, time: performance.now()};
    setInterval(function() {
      var stats = state.host && state.host.stats;
      state.stats = stats || null;
      if (state.phase !== 'running' || !stats) return;
      var now = performance.now();
      var rate = (stats.framesPresented - last.frames) * 1000 / (now - last.time);
      last = {frames: stats.framesPresented, time: now};
      $('rate').textContent = rate.toFixed(1) + ' (the display asks for 70.086)';
    }, 1000);
  }

  function start() {
    startButton.hidden = true;
    state.phase = 'running';
    state.startTime = performance.now();
    status('Running. Esc skips to the finale.');
    var hooks = window.retraceTestHooks || {};
    var audioContext = makeAudioContext();
    var script = document.createElement('script');
    script.src = program + '.js';
    script.onerror = function() { fail('The program ' + program + ' could not be loaded.'); };
    var host = {
      canvas: $('screen'),
      audioContext: audioContext,
      toggleFullScreen: toggleFullScreen,
      onPresent: hooks.onPresent,
      tagFrame: hooks.tagFrame,
      onAudio: hooks.onAudio,
      onAudioOpen: function(rate, playing, card) {
        state.card = card;
        $('card').textContent = (card || 'a card') + ', ' + rate + ' Hz' + (playing ? '' : ' (silent: no Web Audio)');
      },
    };
    state.host = host;
    script.onload = function() {
      RetraceProgram({
        arguments: args,
        print: output,
        printErr: tracing ? function(line) { state.trace.push(line); } : output,
        preRun: [function(module) { Object.assign(module.ENV, environment); }],
        retrace: host,
        onExit: function(code) {
          state.phase = 'ended';
          state.exitCode = code;
          if (audioContext) audioContext.close();
          status('The show has ended' + (code ? ' (exit code ' + code + ').' : '.') + ' Reload the page to see it again.');
        },
        onAbort: function(what) { fail('The program stopped: ' + what); },
      }).catch(function(e) { fail('The program could not start: ' + e); });
    };
    document.body.appendChild(script);
    showRate();
  }

  startButton.addEventListener('click', start);
  startButton.disabled = false;
  state.phase = 'ready';
  status('Press Start: the show begins at once, with sound.');
})();
