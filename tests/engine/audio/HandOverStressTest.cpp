#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "engine/audio/SpscRing.h"
#include "engine/audio/TripleBuffer.h"

// The two lock-free hand-overs between the main thread and the audio thread, hammered from two real
// threads. Each value carries a checksum over all of its fields, so a reader that sees a half-written
// value fails here; the ThreadSanitizer build (BS_TSAN=1 scripts/test) also sees a missing
// release/acquire pair as a race on the plain fields even where the CPU happens to order them.

namespace bs::test {
namespace {

struct Snapshot {
    uint64_t sequence = 0;
    std::array<uint64_t, 15> fields{};  // fields[i] = sequence * (i + 1): the audio status is this wide
};

bool Consistent(const Snapshot& s) {
    for (size_t i = 0; i < s.fields.size(); ++i)
        if (s.fields[i] != s.sequence * (i + 1)) return false;
    return true;
}

TEST(HandOverStress, TripleBufferNeverShowsAHalfWrittenOrOlderValue) {
    constexpr uint64_t VALUES = 200000;
    TripleBuffer<Snapshot> buffer;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (uint64_t n = 1; n <= VALUES; ++n) {
            Snapshot& s = buffer.Back();
            s.sequence = n;
            for (size_t i = 0; i < s.fields.size(); ++i) s.fields[i] = n * (i + 1);
            buffer.Publish();
        }
        done.store(true, std::memory_order_release);
    });
    uint64_t last = 0, torn = 0, backwards = 0, taken = 0;
    auto take = [&] {
        if (!buffer.Refresh()) return;
        const Snapshot& s = buffer.Front();
        ++taken;
        torn += !Consistent(s);
        backwards += s.sequence <= last;
        last = s.sequence;
    };
    while (!done.load(std::memory_order_acquire)) take();
    take();  // the newest value published before done
    producer.join();
    EXPECT_EQ(torn, 0u);
    EXPECT_EQ(backwards, 0u) << "each refresh gives a newer value";
    EXPECT_EQ(last, VALUES) << "the last value published is the last one read";
    EXPECT_GT(taken, 0u);
}

struct Item {
    uint64_t sequence = 0;
    uint64_t check = 0;  // sequence * a large odd number
    bool endsBatch = false;
};
constexpr uint64_t CHECK = 0x9E3779B97F4A7C15ull;

TEST(HandOverStress, SpscRingDeliversEveryItemInOrderAndOnlyWholeBatches) {
    constexpr size_t CAPACITY = 64;
    constexpr uint64_t ITEMS = 300000;
    SpscRing<Item, CAPACITY> ring;
    std::thread producer([&] {
        uint64_t next = 0;
        size_t batch = 1;
        while (next < ITEMS) {
            // Batches of 1 to CAPACITY items, as frames of different sizes send.
            const size_t size = std::min<uint64_t>(batch, ITEMS - next);
            while (ring.Free() < size) {
            }
            for (size_t k = 0; k < size; ++k, ++next) ring.Write({next, next * CHECK, k + 1 == size});
            ring.Publish();
            batch = batch % CAPACITY + 1;
        }
    });
    uint64_t expected = 0, wrong = 0, cutBatches = 0;
    while (expected < ITEMS) {
        bool lastEndsBatch = true;
        const size_t n = ring.Drain([&](const Item& item) {
            wrong += item.sequence != expected || item.check != expected * CHECK;
            ++expected;
            lastEndsBatch = item.endsBatch;
        });
        cutBatches += n > 0 && !lastEndsBatch;
    }
    producer.join();
    EXPECT_EQ(wrong, 0u) << "every item arrives once, in order, whole";
    EXPECT_EQ(cutBatches, 0u) << "a batch becomes visible all at once";
    EXPECT_EQ(ring.Drain([](const Item&) {}), 0u);
}

}  // namespace
}  // namespace bs::test
