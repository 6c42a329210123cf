#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace bs {

// A lock-free single-producer / single-consumer ring. The producer writes any number of items and
// makes them visible together with one Publish(), which is what lets a frame's commands reach the
// audio thread as one batch.
template <class T, size_t CAPACITY>
class SpscRing {
    static_assert((CAPACITY & (CAPACITY - 1)) == 0, "capacity must be a power of two");

public:
    static constexpr size_t Capacity() { return CAPACITY; }

    // --- producer ---
    size_t Free() const { return CAPACITY - static_cast<size_t>(_writeHead - _tail.load(std::memory_order_acquire)); }
    // The caller checked Free(); the item stays invisible until Publish().
    void Write(const T& item) { _items[_writeHead++ & (CAPACITY - 1)] = item; }
    void Publish() { _head.store(_writeHead, std::memory_order_release); }

    // --- consumer ---
    // Calls fn for every published item, then frees their slots at once.
    template <class Fn>
    size_t Drain(Fn&& fn) {
        const uint64_t head = _head.load(std::memory_order_acquire);
        uint64_t tail = _tail.load(std::memory_order_relaxed);
        const size_t count = static_cast<size_t>(head - tail);
        for (; tail != head; ++tail) fn(_items[tail & (CAPACITY - 1)]);
        _tail.store(tail, std::memory_order_release);
        return count;
    }

private:
    std::unique_ptr<T[]> _items = std::make_unique<T[]>(CAPACITY);  // heap: the ring is large
    alignas(64) std::atomic<uint64_t> _head{0};
    alignas(64) std::atomic<uint64_t> _tail{0};
    alignas(64) uint64_t _writeHead = 0;  // producer only
};

}  // namespace bs
