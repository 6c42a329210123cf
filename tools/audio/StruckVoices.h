#pragma once
#include <vector>

#include "tools/audio/Dsp.h"
#include "tools/audio/Instrument.h"

namespace bs::audio {

// Piano: slightly stretched partials, two or three strings per key tuned a hair apart (the chorus that
// makes a piano sound like a piano), a fast then slow decay, dampers when the key comes up.
struct PianoTone {
    int strings = 2;
    double detuneCents = 1.0;
    double inharmonicity = 0.0004;  // at middle C
    double t60Middle = 6;           // slow decay of middle C's fundamental
    double hardness = 6;            // harmonic roll-off at full velocity (more = brighter)
    double damperSeconds = 0.09;
    double lidHz = 6000;
    double ringAfter = 0.35;
    float send = 0.15f;
};

class PianoVoice : public Instrument {
public:
    explicit PianoVoice(PianoTone tone) : _tone(tone) {}
    std::vector<float> RenderNote(const PlayedNote& note, uint64_t seed) const override;
    float ReverbSend() const override { return _tone.send; }
    double ClipHoldSeconds() const override { return 0.7; }

private:
    PianoTone _tone;
};

// Xylophone: a rosewood bar's few inharmonic modes, the first overtone tuned to the twelfth, and a
// hard mallet click.
class XylophoneVoice : public Instrument {
public:
    std::vector<float> RenderNote(const PlayedNote& note, uint64_t seed) const override;
    float ReverbSend() const override { return 0.18f; }
};

// A decaying sinusoid bank, shared by the struck voices.
struct Mode {
    double hz, amplitude, t60, phase = 0;
};
void AddModes(const std::vector<Mode>& modes, std::vector<float>& out, size_t dampFrom = SIZE_MAX,
              double dampSeconds = 0.1);

}  // namespace bs::audio
