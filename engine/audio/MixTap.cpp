/*
 * Records the mixer's output between Arm and Disarm. The audio thread's Write fills the buffer and
 * moves the frame count on, and the main thread may resize or hand over that buffer only while no
 * Write can be using it.
 */
#include "engine/audio/MixTap.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "engine/audio/AudioFormat.h"

namespace bs {

void MixTap::Arm(int64_t frames) {
    const size_t samples = size_t(std::max<int64_t>(frames, 0)) * MIXER_CHANNELS;
    if (_samples.size() < samples) _samples.resize(samples);
    _capacity = std::max<int64_t>(frames, 0);
    _frames.store(0, std::memory_order_release);
    _startFrame.store(-1, std::memory_order_release);
    // Armed last, so a Write that sees it also sees the new buffer, capacity and zero count.
    _armed.store(true);
}

void MixTap::Disarm() {
    _armed.store(false);
    // Sequentially consistent with Write: either it sees the tap disarmed, or this sees it copying.
    while (_writing.load()) std::this_thread::yield();
}

std::vector<float> MixTap::TakeSamples() {
    std::vector<float> out;
    out.swap(_samples);
    out.resize(size_t(Frames()) * MIXER_CHANNELS);
    _capacity = 0;
    _frames.store(0, std::memory_order_release);
    return out;
}

void MixTap::Write(const float* interleaved, int frames, uint64_t mixerFrame) {
    _writing.store(true);
    if (_armed.load()) {
        const int64_t at = _frames.load(std::memory_order_relaxed);
        // With 900 of 1000 frames filled, a 256-frame block gives 100, and later blocks nothing.
        const int64_t n = std::min<int64_t>(frames, _capacity - at);
        if (n > 0) {
            if (at == 0) _startFrame.store(int64_t(mixerFrame), std::memory_order_release);
            std::memcpy(_samples.data() + size_t(at) * MIXER_CHANNELS, interleaved,
                        sizeof(float) * size_t(n) * MIXER_CHANNELS);
            // Published after the copy, so a reader never counts frames that have not landed.
            _frames.store(at + n, std::memory_order_release);
        }
    }
    _writing.store(false);
}

}  // namespace bs
