#pragma once
#include <string>
#include <vector>

namespace bs {

class VideoCodec;

// The video decoder module (bandstage-video.so, engine/video/ffmpeg): loaded once per process, on a
// worker thread, so that the player's start maps none of the decoding libraries. It is looked for in
// $BS_VIDEO_MODULE when that is set, else in the installed player's lib folder
// (<prefix>/lib/<arch>/bandstage/), and, for a player that is not installed, in the build tree. A module that is
// missing or does not load means no video: one warning says so, every clip then fails with NO_DECODER, and the game
// goes on. Safe on any thread. (Desktop only.)
class VideoModule {
public:
    static constexpr const char* NO_DECODER = "no video decoder";

    // A windowed player's start: Request() waits for Release() (after the first frame is on screen), and
    // AwaitCodec() (the decoder's worker) waits for it too, so nothing maps the libraries before then.
    static void Defer();
    static void Release();
    // Starts loading on a worker thread unless loading has started or is deferred; returns at once.
    static void Request();
    // Whether loading has finished, with or without a codec; never waits.
    static bool Loaded();
    // The codec, waiting for the loading (done on this thread when nothing started it, deferred or not).
    // Null without one.
    static const VideoCodec* Codec();
    // As Codec, but first waits while the loading is deferred (at most a few seconds): for worker threads.
    static const VideoCodec* AwaitCodec();
    // Where the module is looked for, in order.
    static std::vector<std::string> Candidates();
};

}  // namespace bs
