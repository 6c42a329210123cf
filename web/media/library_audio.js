// The page's sound output: the game's mixer renders on the main thread, ahead of need, into a queue an
// AudioWorklet owns (fed with postMessage: the page has no threads, so no shared ring). The queue keeps
// LEAD_SECONDS of sound, which rides over a main-thread stall of 100 ms (a stage's scene opening, a
// slow frame) without a gap. Where the page has no AudioWorklet (a page not served over https or from
// the machine itself) the same queue feeds a ScriptProcessorNode, which drops out during a stall.
var LibraryBandstageAudio = {
  $BandstageAudio: {
    LEAD_SECONDS: 0.18,
    // Counted in the worklet: frames it found no sound for after the first sound came (a dropout).
    processorSource: function () {
      return "class BandstageOutput extends AudioWorkletProcessor {\n" +
        "  constructor() { super(); this.queue = []; this.head = 0; this.consumed = 0; this.underruns = 0;\n" +
        "    this.underrunFrames = 0; this.started = false; this.paused = false; this.quanta = 0;\n" +
        "    this.port.onmessage = (e) => { const d = e.data;\n" +
        "      if (d.samples) this.queue.push(d.samples); else if ('paused' in d) this.paused = d.paused; }; }\n" +
        "  process(inputs, outputs) { const out = outputs[0]; const l = out[0], r = out[1] || out[0]; const n = l.length;\n" +
        "    let i = 0;\n" +
        "    while (!this.paused && i < n && this.queue.length) { const s = this.queue[0]; const take = Math.min((s.length >> 1) - this.head, n - i);\n" +
        "      for (let k = 0, j = this.head * 2; k < take; ++k, j += 2) { l[i + k] = s[j]; r[i + k] = s[j + 1]; }\n" +
        "      i += take; this.head += take; if (this.head * 2 >= s.length) { this.queue.shift(); this.head = 0; } }\n" +
        "    for (let k = i; k < n; ++k) { l[k] = 0; r[k] = 0; }\n" +
        "    this.consumed += i;\n" +
        "    if (i > 0) this.started = true;\n" +
        "    if (i < n && this.started && !this.paused) { ++this.underruns; this.underrunFrames += n - i; }\n" +
        "    if (++this.quanta % 4 === 0) this.port.postMessage({ consumed: this.consumed, underruns: this.underruns, underrunFrames: this.underrunFrames, time: currentTime });\n" +
        "    return true; } }\n" +
        "registerProcessor('bandstage-output', BandstageOutput);\n";
    },
    state: null,
  },

  // Opens the output at the mixer's rate; 1 when the browser has an audio context at that rate.
  bs_audio_open__deps: ['$BandstageAudio'],
  bs_audio_open: function (rate) {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    var ctx;
    try { ctx = new AC({ sampleRate: rate, latencyHint: 'interactive' }); } catch (e) { return 0; }
    if (ctx.sampleRate !== rate) { ctx.close(); return 0; }
    // The page resumes the context at the first touch (the shell looks for it here).
    Module.SDL2 = Module.SDL2 || {};
    Module.SDL2.audioContext = ctx;
    var s = BandstageAudio.state = {
      ctx: ctx, rate: rate, node: null, kind: 'starting', pushed: 0, consumed: 0, reportTime: 0,
      underruns: 0, underrunFrames: 0, paused: false, local: null, holdLead: 0, holdUntil: 0,
    };
    var pump = function () { if (s.node && !s.paused) Module._bs_web_audio_pump(); };
    var useScriptProcessor = function (why) {
      console.log('sound: ' + why + '; the output falls back to a ScriptProcessorNode');
      // The same queue, drained on the main thread.
      var q = s.local = { queue: [], head: 0 };
      var node = ctx.createScriptProcessor(1024, 0, 2);
      node.onaudioprocess = function (e) {
        var l = e.outputBuffer.getChannelData(0), r = e.outputBuffer.getChannelData(1), n = l.length, i = 0;
        while (!s.paused && i < n && q.queue.length) {
          var b = q.queue[0], take = Math.min((b.length >> 1) - q.head, n - i);
          for (var k = 0, j = q.head * 2; k < take; ++k, j += 2) { l[i + k] = b[j]; r[i + k] = b[j + 1]; }
          i += take; q.head += take;
          if (q.head * 2 >= b.length) { q.queue.shift(); q.head = 0; }
        }
        for (var k2 = i; k2 < n; ++k2) { l[k2] = 0; r[k2] = 0; }
        if (i < n && s.consumed > 0 && !s.paused) { ++s.underruns; s.underrunFrames += n - i; }
        s.consumed += i;
        s.reportTime = ctx.currentTime;
        pump();
      };
      node.connect(ctx.destination);
      s.node = node;
      s.kind = 'scriptprocessor';
    };
    if (!ctx.audioWorklet || typeof AudioWorkletNode === 'undefined') {
      useScriptProcessor('the page has no AudioWorklet');
      return 1;
    }
    var url = URL.createObjectURL(new Blob([BandstageAudio.processorSource()], { type: 'text/javascript' }));
    ctx.audioWorklet.addModule(url).then(function () {
      var node = new AudioWorkletNode(ctx, 'bandstage-output', { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
      node.port.onmessage = function (e) {
        var d = e.data;
        s.consumed = d.consumed; s.reportTime = d.time; s.underruns = d.underruns; s.underrunFrames = d.underrunFrames;
        pump();  // between frames too, so a slow frame rate still keeps the lead
      };
      node.connect(ctx.destination);
      s.node = node;
      s.kind = 'audioworklet';
    }).catch(function (e) { useScriptProcessor('the AudioWorklet did not load (' + e.message + ')'); });
    // Every animation frame tops the queue up (the game's frame runs in its own callback).
    var frame = function () { if (BandstageAudio.state !== s) return; pump(); requestAnimationFrame(frame); };
    // What the page's tests read: which output runs, its dropouts so far and the sound queued.
    Module.bandstageAudio = function () {
      var t = BandstageAudio.state;
      if (!t) return { kind: 'closed', underruns: 0, underrunFrames: 0, leadMs: 0, pushed: 0 };
      return { kind: t.kind, underruns: t.underruns, underrunFrames: t.underrunFrames, pushed: t.pushed, consumed: t.consumed,
               leadMs: (t.pushed - t.consumed) * 1000 / t.rate, state: t.ctx.state };
    };
    requestAnimationFrame(frame);
    return 1;
  },

  // How many frames the mixer should render now to keep the lead (0 while paused or not yet running).
  bs_audio_wanted__deps: ['$BandstageAudio'],
  bs_audio_wanted: function () {
    var s = BandstageAudio.state;
    if (!s || !s.node || s.paused) return 0;
    // What the output has played since its last report, on the context's clock.
    var since = s.ctx.state === 'running' ? Math.max(0, s.ctx.currentTime - s.reportTime) * s.rate : 0;
    var lead = s.pushed - s.consumed - since;
    // A long frame announced (a scene about to load): a longer queue until a while after it.
    var seconds = BandstageAudio.LEAD_SECONDS;
    if (s.holdUntil > s.ctx.currentTime) seconds = Math.max(seconds, s.holdLead);
    var want = Math.ceil((seconds * s.rate - lead) / 128) * 128;
    // Filled up over a few frames, so the filling is never a long frame of its own.
    return want > 0 ? Math.min(want, 4096) : 0;
  },

  // Hands `frames` interleaved stereo frames at `ptr` to the output.
  bs_audio_push__deps: ['$BandstageAudio'],
  bs_audio_push: function (ptr, frames) {
    var s = BandstageAudio.state;
    var samples = HEAPF32.slice(ptr >> 2, (ptr >> 2) + frames * 2);
    s.pushed += frames;
    if (s.local) s.local.queue.push(samples);
    else s.node.port.postMessage({ samples: samples }, [samples.buffer]);
  },

  // Keeps `seconds` queued from now until a few seconds after that much sound would have played.
  bs_audio_hold__deps: ['$BandstageAudio'],
  bs_audio_hold: function (seconds) {
    var s = BandstageAudio.state;
    if (!s) return;
    s.holdLead = seconds;
    s.holdUntil = s.ctx.currentTime + seconds + 3;
  },

  bs_audio_pause__deps: ['$BandstageAudio'],
  bs_audio_pause: function (paused) {
    var s = BandstageAudio.state;
    if (!s) return;
    s.paused = !!paused;
    if (s.node && s.node.port) s.node.port.postMessage({ paused: s.paused });
  },

  bs_audio_close__deps: ['$BandstageAudio'],
  bs_audio_close: function () {
    var s = BandstageAudio.state;
    if (!s) return;
    if (s.node) s.node.disconnect();
    s.node = null;
    s.ctx.close();
    BandstageAudio.state = null;
  },
};
autoAddDeps(LibraryBandstageAudio, '$BandstageAudio');
mergeInto(LibraryManager.library, LibraryBandstageAudio);
