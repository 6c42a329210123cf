#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/render/Bitmap.h"
#include "engine/video/VideoFile.h"

namespace bs {

// One clip decoding on its own worker thread. The worker opens the file, decodes the whole sound
// track, then keeps a small ring of converted pictures ahead of the frame thread's clock; the frame
// thread takes the newest picture that is due and gives older ones back unseen. Indices count
// pictures from the first one across loops: picture i of loop k is k * FrameCount + i.
//
// The frame thread's side never blocks on decoding and never allocates: it takes the lock only to
// flip a few slot states.
class VideoDecoder {
public:
    static constexpr int SLOTS = 5;

    enum class State { Preparing, Prepared, Failed };

    struct Counters {
        int64_t decoded = 0;  // pictures converted into the ring
        int64_t dropped = 0;  // decoded but never shown
    };

    // Starts the worker on `location` (a path, a file:// or http(s):// address).
    VideoDecoder(std::string location, bool looping);
    // Cancels a slow open or read and waits for the worker.
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // --- frame thread ---
    State GetState() const { return _state.load(std::memory_order_acquire); }
    // Fixed once the state has left Preparing.
    const VideoInfo& Info() const { return _info; }
    const ClipPtr& Sound() const { return _sound; }
    const std::string& Error() const { return _error; }

    // The newest ready picture with an index at most `due`, which the caller may show until its next
    // call or Restart; ready pictures before it are given back as dropped. Null when nothing is due
    // yet (and nothing was shown since the last Restart). Unless `block` is set, a worker holding the
    // lock at that moment only delays the new picture to the next frame: the frame never waits.
    const Bitmap* PickDue(int64_t due, int64_t& index, bool block);
    // Whether PickDue(due) would give a picture now (false, without `block`, while the worker holds the lock).
    bool HasDue(int64_t due, bool block);
    // Offline rendering: blocks until the worker has left Preparing.
    void WaitPrepared();
    // Offline rendering: blocks until picture `due` (or a later one) is ready, or this run has no
    // more pictures, or the worker failed. Older ready pictures but the newest are dropped meanwhile
    // so the worker always has room.
    void WaitFor(int64_t due);
    // Back to the first picture; every queued picture is thrown away. `loopStart` is the index the
    // first picture gets (a multiple of the frame count: a jump back within a later loop). With
    // `keepShown` the picture on screen stays reserved (and PickDue returns it) until a new one is due.
    void Restart(int64_t loopStart = 0, bool keepShown = false);
    void SetLooping(bool looping);
    Counters GetCounters();
    // Whether any decoding ran on `thread`.
    bool RanOn(std::thread::id thread);

#ifdef __EMSCRIPTEN__
    // The page's decoder (VideoDecoderWeb.cpp): the browser's video element, which calls back here
    // when the clip and its sound are ready or have failed.
    void WebReady(bool ok, const std::string& error);

private:
    int _webId = 0;
    int64_t _webShown = -1;  // index of the picture last copied out of the element
    int _webBitmap = 0;
    std::array<Bitmap, 2> _webPictures;
#else
private:
#endif
    enum class SlotState { Free, Writing, Ready, Shown };
    struct Slot {
        Bitmap picture;
        int64_t index = 0;
        uint32_t run = 0;
        SlotState state = SlotState::Free;
    };

    void Run();
    bool Prepare(VideoFile& file);
    void Fail(const std::string& error);
    int FindFree() const;

    const std::string _location;
    std::thread _worker;
    std::atomic<bool> _cancel{false};
    std::atomic<State> _state{State::Preparing};
    std::atomic<int64_t> _due{0};  // the frame thread's latest due index: older pictures are not converted

    // Written by the worker before the state leaves Preparing, read-only after.
    VideoInfo _info;
    ClipPtr _sound;
    std::string _error;

    std::mutex _mutex;
    std::condition_variable _wake;     // wakes the worker
    std::condition_variable _arrived;  // wakes a frame thread waiting for a picture
    std::array<Slot, SLOTS> _slots;
    uint32_t _run = 0;  // bumped by Restart
    bool _restart = false;
    int64_t _restartBase = 0;
    bool _atEnd = false;  // the worker has decoded this run's last picture
    bool _looping = false;
    int64_t _dropped = 0;
    int64_t _decoded = 0;
    std::vector<std::thread::id> _threads;

    // Frame thread only: the picture it shows, for frames that skip the lock.
    const Bitmap* _shown = nullptr;
    int64_t _shownIndex = -1;
};

}  // namespace bs
