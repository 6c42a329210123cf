#pragma once
#include <cstdint>

namespace bs {

class AudioClip;

// One change the main thread asks of the audio thread. Plain data: the clip pointer stays valid
// because the main thread keeps the clip alive until it sees the voice has ended.
struct MixerCommand {
    enum class Type : uint8_t { Play, Volume, Pan, Pitch, Mute, Loop, Stop, Master, EndBatch };
    Type type = Type::EndBatch;
    bool loop = false;  // Play, Loop
    bool mute = false;  // Play, Mute
    uint16_t slot = 0;
    uint32_t serial = 0;
    float volume = 1;  // Play, Volume, Master
    float pan = 0;     // Play, Pan
    float pitch = 1;   // Play, Pitch
    const AudioClip* clip = nullptr;
    int64_t startFrame = 0;
    uint64_t batch = 0;  // EndBatch
};

}  // namespace bs
