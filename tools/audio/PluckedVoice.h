#pragma once
#include <vector>

#include "tools/audio/Dsp.h"
#include "tools/audio/Instrument.h"

namespace bs::audio {

// A plucked string: a burst of noise circulating in a tuned delay loop that slowly loses its highs.
struct PluckTone {
    double t60Low = 3;          // seconds for a 110 Hz string to fall by 60 dB
    double t60Exponent = 0.5;   // higher strings die sooner: t60 * (110 / f)^exponent
    double damping = 0.12;      // loop filter side taps (0..0.25): more gives a rounder, shorter ring
    double pluckHz = 3000;      // brightness of the pluck at full velocity
    double pluckPosition = 0.2; // where along the string it is plucked (a comb in the excitation)
    double releaseT60 = 0.1;    // once the note ends: a finger on the string
    double ringAfter = 0.4;     // tail rendered after the note ends
    std::vector<Biquad> body;   // the instrument body and pickup, applied to each note
    float drive = 0;            // > 0 soft-clips the string: the amp's crunch
    float send = 0.14f;
};

class PluckedVoice : public Instrument {
public:
    explicit PluckedVoice(PluckTone tone) : _tone(std::move(tone)) {}
    std::vector<float> RenderNote(const PlayedNote& note, uint64_t seed) const override;
    float ReverbSend() const override { return _tone.send; }
    double ClipHoldSeconds() const override { return 0.75; }

private:
    PluckTone _tone;
};

}  // namespace bs::audio
