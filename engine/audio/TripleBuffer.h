#pragma once
#include <atomic>
#include <cstdint>

namespace bs {

// Lock-free hand-over of the latest value from one producer thread to one consumer thread: the
// producer fills Back() and publishes it, the consumer picks up the newest published copy. Neither
// side ever waits; a consumer that reads slowly just skips intermediate values.
template <class T>
class TripleBuffer {
public:
    // --- producer ---
    T& Back() { return _buffers[_back]; }
    void Publish() { _back = _middle.exchange(static_cast<uint8_t>(_back | FRESH), std::memory_order_acq_rel) & INDEX; }

    // --- consumer ---
    // True when a newer value was taken.
    bool Refresh() {
        if (!(_middle.load(std::memory_order_relaxed) & FRESH)) return false;
        _front = _middle.exchange(_front, std::memory_order_acq_rel) & INDEX;
        return true;
    }
    const T& Front() const { return _buffers[_front]; }

private:
    static constexpr uint8_t INDEX = 3;
    static constexpr uint8_t FRESH = 4;
    T _buffers[3]{};
    uint8_t _front = 0;                      // consumer only
    alignas(64) std::atomic<uint8_t> _middle{1};
    alignas(64) uint8_t _back = 2;           // producer only
};

}  // namespace bs
