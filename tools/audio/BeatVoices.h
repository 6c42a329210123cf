#pragma once
#include "tools/audio/Instrument.h"

namespace bs::audio {

// A round, bouncy synth bass: sawtooth and square through a resonant low-pass whose cutoff drops
// quickly after each attack, the "blup".
class SynthBassVoice : public Instrument {
public:
    std::vector<float> RenderNote(const PlayedNote& note, uint64_t seed) const override;
    float ReverbSend() const override { return 0.03f; }
};

// Drum kit by General MIDI number: 36 kick, 38 snare, 42 closed hi-hat, 46 open hi-hat, and toms
// (41, 43, 45, 47, 48, 50) tuned to their note.
class DrumKitVoice : public Instrument {
public:
    std::vector<float> RenderNote(const PlayedNote& note, uint64_t seed) const override;
    float ReverbSend() const override { return 0.07f; }
};

// A shaker: beads thrown against the shell, bright noise with a soft swell and a quick fall (General
// MIDI 82); any other note is a wood block tuned to it.
class ShakerVoice : public Instrument {
public:
    std::vector<float> RenderNote(const PlayedNote& note, uint64_t seed) const override;
    float ReverbSend() const override { return 0.08f; }
};

}  // namespace bs::audio
