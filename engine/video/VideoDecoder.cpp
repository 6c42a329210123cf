// The desktop's decoder, on a worker thread; the page has its own (VideoDecoderWeb.cpp).
#ifndef __EMSCRIPTEN__
#include "engine/video/VideoDecoder.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioFormat.h"

namespace bs {
namespace {

// The frame loop comes first: the worker (and the decoder threads it starts, which inherit this) runs
// as a batch thread a little below normal priority, so waking it never preempts the frame thread and
// a busy machine slows the pictures (dropped) rather than the frames.
void YieldToTheFrameThread() {
#ifdef __linux__
    // SCHED_BATCH accepts only a static priority of 0, hence the zeroed parameter. On Linux the
    // nice value belongs to a thread, so passing the thread id lowers this one alone.
    sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &none);
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 5);
#endif
}

}  // namespace

VideoDecoder::VideoDecoder(std::string location, bool looping) : _location(std::move(location)), _looping(looping) {
    // Started in the body, once all members are constructed, because Run uses them at once.
    _worker = std::thread([this] { Run(); });
}

VideoDecoder::~VideoDecoder() {
    {
        // Setting the flag under the lock keeps a waiter from testing it, missing the notification
        // and then sleeping for good. The join must finish before the slots and mutex are
        // destroyed.
        std::lock_guard lock(_mutex);
        _cancel = true;
    }
    _wake.notify_all();
    _arrived.notify_all();
    if (_worker.joinable()) _worker.join();
}

void VideoDecoder::Fail(const std::string& error) {
    {
        std::lock_guard lock(_mutex);
        _error = error;
        // The message is stored before the state, so a thread that acquires Failed also sees the
        // error.
        _state.store(State::Failed, std::memory_order_release);
    }
    _arrived.notify_all();
}

// Call with _mutex held, as the slot states change under it.
int VideoDecoder::FindFree() const {
    for (int i = 0; i < SLOTS; ++i)
        if (_slots[size_t(i)].state == SlotState::Free) return i;
    return -1;
}

// Runs on the worker before the loop. A false return means Fail has already been called, so Run
// simply leaves.
bool VideoDecoder::Prepare(VideoFile& file) {
    std::string error;
    if (!file.Open(_location, &_cancel, error)) {
        Fail(error);
        return false;
    }
    _info = file.Info();
    // Every picture buffer is made now, so playing never allocates one.
    for (Slot& slot : _slots) slot.picture.Resize(_info.width, _info.height);
    if (!_info.hasAudio) return true;
    {
        std::lock_guard lock(_mutex);
        _threads.push_back(std::this_thread::get_id());
    }
    std::vector<float> samples;
    const int64_t frames = std::llround(_info.Length() * MIXER_RATE);
    if (!VideoFile::DecodeSound(_location, frames, &_cancel, samples, error)) {
        Fail(error);
        return false;
    }
    _sound = AudioClip::Create(_location, std::move(samples), MIXER_CHANNELS, MIXER_RATE);
    return true;
}

// The worker claims a free slot under the lock, decodes into it unlocked, then publishes it under
// the lock again. When all slots are taken it sleeps until one is freed, which is what limits how
// far it decodes ahead.
void VideoDecoder::Run() {
    YieldToTheFrameThread();
    VideoFile file;
    if (!Prepare(file)) return;
    const int64_t frameCount = _info.frameCount;
    int64_t base = 0;  // index of this loop's first picture
    bool prepared = false;
    uint32_t run = 0;
    std::string error;
    for (;;) {
        int slot = -1;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] {
                return _cancel || _restart || (!_atEnd && FindFree() >= 0) || (_atEnd && _looping && prepared);
            });
            if (_cancel) return;
            if (_restart || _atEnd) {
                // Indexes keep rising across loops: with 300 frames, the second pass has base 300
                // and its first picture is 300. A restart sets the base outright and takes a new
                // run number, while a plain loop keeps the run so that waiting pictures stay
                // valid.
                base = _restart ? _restartBase : base + frameCount;
                if (_restart) run = _run;
                _restart = false;
                _atEnd = false;
                // Rewinding and decoding happen unlocked so that PickDue isn't held up by them.
                lock.unlock();
                if (!file.Rewind(error)) {
                    Fail(error);
                    return;
                }
                continue;
            }
            slot = FindFree();
            // Writing keeps the slot from everyone else: PickDue, WaitFor and Restart free or show
            // only Ready and Shown slots.
            _slots[size_t(slot)].state = SlotState::Writing;
            _slots[size_t(slot)].run = run;
        }
        Slot& s = _slots[size_t(slot)];
        int64_t local = 0;
        bool converted = false;
        // The due index is made local to this pass: due 310 with base 300 asks for conversion from
        // picture 10. _due is only a hint for skipping late pictures, so a relaxed load is enough.
        VideoFile::Next next =
            file.DecodeNext(_due.load(std::memory_order_relaxed) - base, s.picture, local, converted, error);
        std::unique_lock lock(_mutex);
        for (const std::thread::id& t : file.Threads())
            if (std::find(_threads.begin(), _threads.end(), t) == _threads.end()) _threads.push_back(t);
        // Restart may have been called during the decode. The picture then belongs to an old run
        // and its slot is freed instead of published.
        const bool current = s.run == _run && !_restart;
        if (next == VideoFile::Next::Picture && converted && current) {
            s.index = base + local;
            s.state = SlotState::Ready;
            ++_decoded;
            if (!prepared) {
                prepared = true;
                _state.store(State::Prepared, std::memory_order_release);
            }
            lock.unlock();
            _arrived.notify_all();
            continue;
        }
        s.state = SlotState::Free;
        if (next == VideoFile::Next::Picture) {
            if (!converted) ++_dropped;
            continue;
        }
        lock.unlock();
        if (next == VideoFile::Next::Error) {
            Fail(error);
            return;
        }
        if (!prepared) {
            Fail("no picture in the file could be decoded");
            return;
        }
        {
            std::lock_guard relock(_mutex);
            // The lock was released after the decode, so a Restart may have arrived since. It must
            // win, or the end of the old run would be taken for that of the new one.
            if (!_restart) _atEnd = true;
        }
        _arrived.notify_all();
    }
}

// Shows the newest Ready picture that isn't later than due. With 11, 12 and 13 ready and due 12,
// picture 12 is shown, 11 is dropped and 13 stays. If none fits, the last shown picture is
// returned again.
const Bitmap* VideoDecoder::PickDue(int64_t due, int64_t& index, bool block) {
    _due.store(due, std::memory_order_relaxed);
    std::unique_lock lock(_mutex, std::defer_lock);
    if (block)
        lock.lock();
    else if (!lock.try_lock()) {
        // Without blocking, a busy lock means repeating the last picture. These fields are read
        // unlocked here, so PickDue and Restart must be called from the same thread.
        index = _shownIndex;
        return _shown;
    }
    int best = -1;
    for (int i = 0; i < SLOTS; ++i) {
        const Slot& s = _slots[size_t(i)];
        if (s.state == SlotState::Ready && s.run == _run && s.index <= due &&
            (best < 0 || s.index > _slots[size_t(best)].index))
            best = i;
    }
    if (best >= 0) {
        const int64_t chosen = _slots[size_t(best)].index;
        for (Slot& s : _slots) {
            // The old picture's slot is released only once a replacement is chosen. The bitmap
            // returned earlier may be overwritten from then on.
            if (s.state == SlotState::Shown) s.state = SlotState::Free;
            if (s.state == SlotState::Ready && s.run == _run && s.index < chosen) {
                s.state = SlotState::Free;
                ++_dropped;
            }
        }
        _slots[size_t(best)].state = SlotState::Shown;
        _shown = &_slots[size_t(best)].picture;
        _shownIndex = chosen;
        lock.unlock();
        _wake.notify_one();
    }
    index = _shownIndex;
    return _shown;
}

// A picture kept on show by Restart has the old run number and doesn't count. A busy lock without
// block also gives false, so false doesn't prove that nothing is due.
bool VideoDecoder::HasDue(int64_t due, bool block) {
    std::unique_lock lock(_mutex, std::defer_lock);
    if (block)
        lock.lock();
    else if (!lock.try_lock())
        return false;
    for (const Slot& s : _slots)
        if (s.run == _run && (s.state == SlotState::Shown || (s.state == SlotState::Ready && s.index <= due)))
            return true;
    return false;
}

void VideoDecoder::WaitPrepared() {
    std::unique_lock lock(_mutex);
    _arrived.wait(lock, [&] { return GetState() != State::Preparing; });
}

// Blocks until a picture at or past due exists, or until failure, cancellation or the end of a
// clip that doesn't loop. Older Ready pictures are freed meanwhile, since full slots would leave
// the worker asleep and this wait endless.
void VideoDecoder::WaitFor(int64_t due) {
    _due.store(due, std::memory_order_relaxed);
    std::unique_lock lock(_mutex);
    for (;;) {
        if (GetState() == State::Failed || _cancel || (_atEnd && !_looping)) return;
        int newest = -1;
        for (int i = 0; i < SLOTS; ++i) {
            const Slot& s = _slots[size_t(i)];
            if ((s.state == SlotState::Ready || s.state == SlotState::Shown) && s.run == _run) {
                if (s.index >= due) return;
                if (s.state == SlotState::Ready && (newest < 0 || s.index > _slots[size_t(newest)].index)) newest = i;
            }
        }
        bool freed = false;
        for (int i = 0; i < SLOTS; ++i) {
            Slot& s = _slots[size_t(i)];
            // The newest is spared so that PickDue still has a picture if the clip ends before
            // due: with 5, 6 and 7 ready and due 20, only 7 stays.
            if (i != newest && s.state == SlotState::Ready && s.run == _run) {
                s.state = SlotState::Free;
                ++_dropped;
                freed = true;
            }
        }
        if (freed) _wake.notify_one();
        _arrived.wait(lock);
    }
}

void VideoDecoder::Restart(int64_t loopStart, bool keepShown) {
    _due.store(loopStart, std::memory_order_relaxed);
    {
        std::lock_guard lock(_mutex);
        // The new run number disowns whatever the worker is writing at this moment, which can't be
        // freed here because its buffer is in use.
        ++_run;
        _restart = true;
        _restartBase = loopStart;
        // A kept picture stays Shown, so its buffer isn't reused until PickDue replaces it.
        for (Slot& s : _slots)
            if (s.state == SlotState::Ready || (s.state == SlotState::Shown && !keepShown)) s.state = SlotState::Free;
        if (!keepShown) {
            _shown = nullptr;
            _shownIndex = -1;
        }
    }
    _wake.notify_one();
}

void VideoDecoder::SetLooping(bool looping) {
    {
        std::lock_guard lock(_mutex);
        _looping = looping;
    }
    _wake.notify_one();
    // WaitFor must look again too: once looping is off, a clip already at its end will bring no
    // more pictures.
    _arrived.notify_all();
}

VideoDecoder::Counters VideoDecoder::GetCounters() {
    std::lock_guard lock(_mutex);
    return {_decoded, _dropped};
}

bool VideoDecoder::RanOn(std::thread::id thread) {
    std::lock_guard lock(_mutex);
    return std::find(_threads.begin(), _threads.end(), thread) != _threads.end();
}

}  // namespace bs
#endif  // __EMSCRIPTEN__
