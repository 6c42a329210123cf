#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace bs::audio {

// A note to sound, in seconds.
struct PlayedNote {
    double start = 0;
    double length = 0.5;
    int pitch = 60;
    float velocity = 0.8f;
    int tag = 0;
};

// A musician's sound. Most voices render each note on its own; voices that slide between notes
// (whistling, singing) render the whole line at once.
class Instrument {
public:
    virtual ~Instrument() = default;

    // One note from its start, including its release tail.
    virtual std::vector<float> RenderNote(const PlayedNote& note, uint64_t seed) const = 0;

    // Adds the part into a loop buffer as if the loop had always been playing: tails that run past
    // the end wrap into the start. Notes carry their start within the loop.
    virtual void RenderLoop(std::span<const PlayedNote> notes, std::vector<float>& loop, uint64_t seed) const;

    // How much of the voice goes to the shared room; drums stay drier, harp and voice bloom.
    virtual float ReverbSend() const { return 0.14f; }
    // How long the note clips hold before letting go (plucked and struck voices ignore it).
    virtual double ClipHoldSeconds() const { return 0.5; }
};

std::unique_ptr<Instrument> MakeInstrument(int type);

// Adds `note` into `loop` starting at `frame`, wrapping around the loop end.
void AddWrapped(std::vector<float>& loop, int64_t frame, std::span<const float> note);

}  // namespace bs::audio
