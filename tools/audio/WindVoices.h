#pragma once
#include "tools/audio/Additive.h"
#include "tools/audio/Instrument.h"
#include "tools/audio/ResponseCurve.h"

namespace bs::audio {

// Lip-buzzed brass: the louder the note, the more harmonics (the brassy bloom at the attack), a small
// scoop up into pitch, a touch of breath.
struct BrassTone {
    Adsr envelope;
    double brightSoft = 1.5;  // harmonic roll-off at the quietest
    double brightLoud = 5;    // extra harmonics at full level
    double bellHz = 3000;     // where the harmonics start to fall away
    double scoopCents = 40;
    Vibrato vibrato;
    double breath = 0.01;
    float send = 0.14f;
};

class BrassVoice : public Instrument {
public:
    explicit BrassVoice(BrassTone tone) : _tone(tone) {}
    std::vector<float> RenderNote(const PlayedNote& note, uint64_t seed) const override;
    float ReverbSend() const override { return _tone.send; }

private:
    BrassTone _tone;
};

// Clarinet: a cylindrical bore, so odd harmonics lead; darker when soft.
class ClarinetVoice : public Instrument {
public:
    std::vector<float> RenderNote(const PlayedNote& note, uint64_t seed) const override;
};

// Accordion: two reeds a few cents apart beat against each other, plus a reed an octave below.
class AccordionVoice : public Instrument {
public:
    std::vector<float> RenderNote(const PlayedNote& note, uint64_t seed) const override;
    float ReverbSend() const override { return 0.1f; }
};

// Bowed violin: a sawtooth-like string through the body's resonances, with vibrato and bow noise.
class ViolinVoice : public Instrument {
public:
    ViolinVoice();
    std::vector<float> RenderNote(const PlayedNote& note, uint64_t seed) const override;
    float ReverbSend() const override { return 0.2f; }
    double ClipHoldSeconds() const override { return 0.6; }

private:
    ResponseCurve _body;
};

}  // namespace bs::audio
