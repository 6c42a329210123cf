#pragma once
#include <vector>

namespace bs::audio {

// A small shared room for the whole band: parallel damped feedback delays into series all-passes.
// Every musician is sent into the same room so the band sounds like it plays in one place.
class Room {
public:
    // Processes `loop` as if it had always been repeating (two passes, the second kept) and returns
    // the reverberant part only.
    static std::vector<float> WetLoop(const std::vector<float>& loop);
};

}  // namespace bs::audio
