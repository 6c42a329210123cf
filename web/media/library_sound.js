// The band's loops decoded by the browser (decodeAudioData, off the main thread) ahead of need, so that
// opening a stage finds them decoded instead of decoding them in its frame (engine/audio/
// ClipLoaderWeb.cpp takes them, cut to the frames the Ogg stream's granule positions give). One file
// at a time, in the background, from the game's start.
var LibraryBandstageSound = {
  // What the page's tests read: the files asked for, and those decoded so far.
  $BandstageSound__postset: 'Module.bandstageSounds = function () { return { asked: BandstageSound.asked.slice(),' +
    ' decoded: Object.keys(BandstageSound.decoded), taken: BandstageSound.taken.slice(),' +
    ' keep: function (on) { BandstageSound.keep = on; } }; };',
  $BandstageSound: {
    asked: [],
    taken: [],
    keep: false,
    decoded: {},   // full path -> AudioBuffer
    queue: [],
    busy: false,
    context: null,
    next: function () {
      var S = BandstageSound;
      if (S.busy || !S.queue.length) return;
      var path = S.queue.shift();
      if (S.decoded[path]) { S.next(); return; }
      var bytes;
      try { bytes = FS.readFile(path); } catch (e) { S.next(); return; }
      var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      if (!Offline) return;
      if (!S.context) S.context = new Offline(2, 1, 48000);
      S.busy = true;
      var done = function () { S.busy = false; S.next(); };
      S.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)).then(function (buffer) {
        S.decoded[path] = buffer;
        done();
      }, done);
    },
  },

  bs_sound_prefetch__deps: ['$BandstageSound'],
  bs_sound_prefetch: function (pathPtr) {
    var path = UTF8ToString(pathPtr);
    // Asked again when a package brings more sounds (web/app/packages.js): each file once.
    if (BandstageSound.asked.indexOf(path) >= 0) return;
    BandstageSound.asked.push(path);
    BandstageSound.queue.push(path);
    BandstageSound.next();
  },

  // The decoded file's frames and channels (0 when the browser has not decoded it).
  bs_sound_decoded_frames__deps: ['$BandstageSound'],
  bs_sound_decoded_frames: function (pathPtr, channelsPtr) {
    var b = BandstageSound.decoded[UTF8ToString(pathPtr)];
    if (!b) return 0;
    HEAP32[channelsPtr >> 2] = b.numberOfChannels;
    return b.length;
  },

  // Copies `frames` interleaved frames starting at `from` into `out`.
  bs_sound_copy__deps: ['$BandstageSound'],
  bs_sound_copy: function (pathPtr, from, frames, out) {
    var path = UTF8ToString(pathPtr);
    var b = BandstageSound.decoded[path];
    var channels = b.numberOfChannels, base = out >> 2;
    // Once taken the engine keeps the clip: the browser's copy goes (a test's second look keeps it).
    if (!BandstageSound.keep) { delete BandstageSound.decoded[path]; BandstageSound.taken.push(path); }
    if (channels === 1) { HEAPF32.set(b.getChannelData(0).subarray(from, from + frames), base); return; }
    for (var c = 0; c < channels; ++c) {
      var data = b.getChannelData(c).subarray(from, from + frames);
      for (var i = 0, j = base + c; i < frames; ++i, j += channels) HEAPF32[j] = data[i];
    }
  },
};
autoAddDeps(LibraryBandstageSound, '$BandstageSound');
mergeInto(LibraryManager.library, LibraryBandstageSound);
