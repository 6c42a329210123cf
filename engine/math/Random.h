/*
 * Steps a 64-bit state and derives floats and integers from it, so equal seeds give equal
 * sequences. Callers of Global share one state, and each draw changes what the next caller gets.
 */
#pragma once
#include <cstdint>

namespace bs {

// Small deterministic generator (xorshift64*); the game's one source of randomness, seedable for tests.
class Random {
public:
    // State 0 would stay 0 forever, so seed 0 becomes 1.
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) : _state(seed ? seed : 1) {}
    uint64_t Next() {
        _state ^= _state >> 12;
        _state ^= _state << 25;
        _state ^= _state >> 27;
        return _state * 0x2545F4914F6CDD1Dull;
    }
    // The top 24 bits fit a float exactly, which keeps the result below 1.
    float Value() { return float(Next() >> 40) / float(1ull << 24); }  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
    int Range(int lo, int hiExclusive) {
        // An empty range returns lo without advancing the state.
        if (hiExclusive <= lo) return lo;
        return lo + int(Next() % uint64_t(hiExclusive - lo));
    }
    static Random& Global() {
        static Random r;
        return r;
    }

private:
    uint64_t _state;
};

}  // namespace bs
