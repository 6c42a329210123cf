// The page's video (engine/video/VideoDecoderWeb.cpp): a muted, hidden video element per clip, fed
// from the in-memory file system as a blob, and the clip's sound decoded by the browser at the
// mixer's rate (the sound plays through the game's mixer, in step with the pictures). Each game
// frame asks for the picture due; a new one is drawn into a canvas and copied into the wasm heap.
var LibraryBandstageVideo = {
  $BandstageVideo__deps: ['$stringToNewUTF8', 'free'],
  // What the page's tests read: every clip open now, where it stands and how many pictures it gave.
  $BandstageVideo__postset: 'Module.bandstageVideos = function () { return Object.keys(BandstageVideo.clips).map(function (id) {' +
    ' var c = BandstageVideo.clips[id]; return { path: c.path, playing: !c.video.paused, time: c.video.currentTime,' +
    ' copies: c.copies, soundFrames: c.soundFrames, ready: c.done }; }); };',
  $BandstageVideo: {
    clips: {},
    nextId: 1,
    RATE: 48000,
    fail: function (id, why) {
      var c = BandstageVideo.clips[id];
      if (!c || c.done) return;
      c.done = true;
      var text = stringToNewUTF8(why);
      Module._bs_web_video_ready(id, 0, text);
      _free(text);
    },
    ready: function (id) {
      var c = BandstageVideo.clips[id];
      if (!c || c.done || !c.pictureReady || !c.soundReady) return;
      c.done = true;
      Module._bs_web_video_ready(id, 1, 0);
    },
  },

  bs_video_create__deps: ['$BandstageVideo'],
  bs_video_create: function (pathPtr, looping) {
    var path = UTF8ToString(pathPtr);
    var bytes;
    try { bytes = FS.readFile(path); } catch (e) { return 0; }
    var v = document.createElement('video');
    if (!v.canPlayType || v.canPlayType('video/mp4; codecs="avc1.42E01E, mp4a.40.2"') === '') return 0;
    var id = BandstageVideo.nextId++;
    var url = URL.createObjectURL(new Blob([bytes], { type: 'video/mp4' }));
    var c = BandstageVideo.clips[id] = {
      video: v, url: url, canvas: null, g: null, soundReady: false, pictureReady: false, done: false,
      sound: null, lastTime: -1, lastPick: 0, fresh: true, path: path, copies: 0, soundFrames: 0,
    };
    v.muted = true;  // its sound plays through the game's mixer; a muted element may also start untouched
    v.playsInline = true;
    v.setAttribute('playsinline', '');
    v.preload = 'auto';
    v.loop = !!looping;
    v.crossOrigin = 'anonymous';
    v.addEventListener('loadeddata', function () { c.pictureReady = true; BandstageVideo.ready(id); });
    v.addEventListener('error', function () {
      BandstageVideo.fail(id, 'the browser cannot decode it (' + (v.error ? v.error.code + ' ' + v.error.message : 'media error') + ')');
    });
    // A new picture is worth copying only once the element has presented it.
    if (v.requestVideoFrameCallback) {
      var onFrame = function () { c.fresh = true; if (BandstageVideo.clips[id]) v.requestVideoFrameCallback(onFrame); };
      v.requestVideoFrameCallback(onFrame);
    }
    v.src = url;
    v.load();
    // The sound track at the mixer's rate, decoded off the main thread by the browser.
    var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    var decoding = Offline ? new Offline(2, 1, BandstageVideo.RATE) : null;
    if (!decoding) { c.soundReady = true; }
    else {
      decoding.decodeAudioData(bytes.slice().buffer).then(function (buffer) {
        c.sound = buffer;
        c.soundFrames = buffer.length;
        c.soundReady = true;
        BandstageVideo.ready(id);
      }, function () { c.soundReady = true; BandstageVideo.ready(id); });  // no sound track: silence
    }
    // The element pauses when the game stops asking for its pictures (the player paused or gone).
    var watch = function () {
      if (!BandstageVideo.clips[id]) return;
      if (!v.paused && performance.now() - c.lastPick > 300) v.pause();
      setTimeout(watch, 200);
    };
    watch();
    return id;
  },

  bs_video_destroy__deps: ['$BandstageVideo'],
  bs_video_destroy: function (id) {
    var c = BandstageVideo.clips[id];
    if (!c) return;
    delete BandstageVideo.clips[id];
    c.video.pause();
    c.video.removeAttribute('src');
    c.video.load();
    URL.revokeObjectURL(c.url);
  },

  bs_video_sound_frames__deps: ['$BandstageVideo'],
  bs_video_sound_frames: function (id) {
    var c = BandstageVideo.clips[id];
    return c && c.sound ? c.sound.length : 0;
  },

  bs_video_copy_sound__deps: ['$BandstageVideo'],
  bs_video_copy_sound: function (id, out, frames) {
    var c = BandstageVideo.clips[id];
    if (!c || !c.sound) return;
    var l = c.sound.getChannelData(0);
    var r = c.sound.numberOfChannels > 1 ? c.sound.getChannelData(1) : l;
    var base = out >> 2;
    for (var i = 0; i < frames; ++i) { HEAPF32[base + 2 * i] = l[i]; HEAPF32[base + 2 * i + 1] = r[i]; }
    c.sound = null;  // the mixer has its copy
  },

  bs_video_picture__deps: ['$BandstageVideo'],
  bs_video_picture: function (id, seconds, slack, pixels, width, height, play) {
    var c = BandstageVideo.clips[id];
    if (!c) return -1;
    var v = c.video;
    c.lastPick = performance.now();
    if (play) {
      // Apart by more than the slack, counted round the loop's end for a looping clip.
      var apart = Math.abs(v.currentTime - seconds);
      if (v.loop && v.duration > 0) apart = Math.min(apart, v.duration - apart);
      if (apart > slack && !v.seeking) v.currentTime = seconds;
      if (v.paused && !v.ended) { var p = v.play(); if (p && p.catch) p.catch(function () {}); }
    }
    if (v.readyState < 2 || v.seeking) return -1;
    var now = v.currentTime;
    if (!c.fresh && now === c.lastTime) return -1;
    if (!c.canvas) {
      c.canvas = document.createElement('canvas');
      c.canvas.width = width;
      c.canvas.height = height;
      c.g = c.canvas.getContext('2d', { willReadFrequently: true });
    }
    c.g.drawImage(v, 0, 0, width, height);
    var data = c.g.getImageData(0, 0, width, height).data;
    HEAPU8.set(data, pixels);
    ++c.copies;
    c.fresh = !v.requestVideoFrameCallback;  // without the callback, every changed time counts
    c.lastTime = now;
    return now;
  },

  bs_video_restart__deps: ['$BandstageVideo'],
  bs_video_restart: function (id) {
    var c = BandstageVideo.clips[id];
    if (!c) return;
    c.video.pause();
    if (c.video.currentTime !== 0) c.video.currentTime = 0;
    c.lastTime = -1;
    c.fresh = true;
  },

  bs_video_set_looping__deps: ['$BandstageVideo'],
  bs_video_set_looping: function (id, looping) {
    var c = BandstageVideo.clips[id];
    if (c) c.video.loop = !!looping;
  },
};
autoAddDeps(LibraryBandstageVideo, '$BandstageVideo');
mergeInto(LibraryManager.library, LibraryBandstageVideo);
