#pragma once
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace bs {

// Fire-and-forget sounds that outlive whoever started them: each plays on an audio source of its own
// at the scene root and to its end, whatever happens to the bubble or the game. The sources are
// reused (a free one first, else the one that started earliest), so a game that plays notes on
// every bounce makes no objects once warm; at most VOICES sound at once.
class OneShotSounds {
public:
    static constexpr int VOICES = 24;
    static void Play(const ClipPtr& clip);
    // How many of the pooled sources are playing now, and how many sounds were started in the process.
    static int Playing();
    static uint64_t PlayedCount();
};

}  // namespace bs
