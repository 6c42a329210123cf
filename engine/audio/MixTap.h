#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

namespace bs {

// A copy of the mixer's output, sample for sample, into one preallocated buffer: what the game's own
// recorder keeps (the band as heard, never a microphone). The audio thread appends each rendered block
// while the tap is armed and the buffer has room; the main thread reads how far it got. Nothing here
// allocates or locks on the audio thread.
class MixTap {
public:
    // --- main thread ---
    // Makes room for `frames` stereo frames (allocating only when more than before are asked for) and
    // starts taking blocks. Must not be armed already.
    void Arm(int64_t frames);
    // Stops taking blocks; returns once a block being copied has landed, so the samples can be read.
    void Disarm();
    bool Armed() const { return _armed.load(); }
    // Frames copied so far.
    int64_t Frames() const { return _frames.load(std::memory_order_acquire); }
    int64_t Capacity() const { return _capacity; }
    bool Full() const { return Frames() >= _capacity; }
    // The mixer's output frame the first copied frame was (the frames rendered before it), -1 before.
    int64_t StartFrame() const { return _startFrame.load(std::memory_order_acquire); }
    // Interleaved stereo; read once disarmed (or up to Frames() while armed).
    const float* Samples() const { return _samples.data(); }
    // Hands the buffer over (trimmed to Frames()); the next Arm allocates afresh.
    std::vector<float> TakeSamples();

    // --- audio thread ---
    void Write(const float* interleaved, int frames, uint64_t mixerFrame);

private:
    std::vector<float> _samples;
    int64_t _capacity = 0;
    std::atomic<int64_t> _frames{0};
    std::atomic<int64_t> _startFrame{-1};
    std::atomic<bool> _armed{false};
    std::atomic<bool> _writing{false};
};

}  // namespace bs
