#include <stdexcept>
#include <string>

#include "tools/audio/BeatVoices.h"
#include "tools/audio/Instrument.h"
#include "tools/audio/LineVoices.h"
#include "tools/audio/PluckedVoice.h"
#include "tools/audio/StruckVoices.h"
#include "tools/audio/WindVoices.h"

namespace bs::audio {

void AddWrapped(std::vector<float>& loop, int64_t frame, std::span<const float> note) {
    const int64_t length = int64_t(loop.size());
    if (length == 0) return;
    int64_t pos = ((frame % length) + length) % length;
    for (float v : note) {
        loop[size_t(pos)] += v;
        if (++pos == length) pos = 0;
    }
}

void Instrument::RenderLoop(std::span<const PlayedNote> notes, std::vector<float>& loop, uint64_t seed) const {
    uint64_t index = 0;
    for (const auto& n : notes) {
        // Every note gets its own noise seed, so repeated notes are alike but not identical.
        auto sound = RenderNote(n, seed * 0x100000001B3ull + ++index);
        AddWrapped(loop, int64_t(std::llround(n.start * SR)), sound);
    }
}

std::unique_ptr<Instrument> MakeInstrument(int type) {
    switch (type) {
        case 0:  // Trambon: a warm, slightly lazy slide into each note
            return std::make_unique<BrassVoice>(
                BrassTone{{0.05, 0.3, 0.8, 0.12}, 1.3, 4.0, 1900, 35, {5.0, 6, 0.25, 0.3}, 0.008, 0.15f});
        case 1:  // Elektrogitara: steel strings, light crunch, a small amp
            return std::make_unique<PluckedVoice>(PluckTone{
                3.5, 0.45, 0.05, 5000, 0.13, 0.09, 0.25,
                {Biquad::HighPass(90, 0.7), Biquad::Peak(900, 0.9, 3), Biquad::LowPass(4200, 0.7)}, 2.5f, 0.15f});
        case 2: return std::make_unique<ShakerVoice>();
        case 3:  // Kontrabas: plucked with the fingertip, round and woody
            return std::make_unique<PluckedVoice>(PluckTone{
                1.6, 0.3, 0.2, 900, 0.3, 0.14, 0.3,
                {Biquad::HighPass(32, 0.7), Biquad::Peak(110, 1.5, 4), Biquad::LowPass(2200, 0.7)}, 0, 0.07f});
        case 4: return std::make_unique<XylophoneVoice>();
        case 5: return std::make_unique<SingerVoice>();
        case 6:  // Pianino: an upright, a little honky, shorter ring
            return std::make_unique<PianoVoice>(PianoTone{2, 3.2, 0.0005, 4.0, 7.5, 0.08, 5200, 0.3, 0.12f});
        case 7:  // PinkArfa: gut strings left to ring
            return std::make_unique<PluckedVoice>(PluckTone{
                6.0, 0.55, 0.05, 2800, 0.45, 0.8, 0.9, {Biquad::LowPass(5500, 0.7), Biquad::Peak(260, 1.0, 3)}, 0,
                0.26f});
        case 8: return std::make_unique<AccordionVoice>();
        case 9:  // SaladUkulele: bright nylon, short ring, a small body
            return std::make_unique<PluckedVoice>(PluckTone{
                2.0, 0.5, 0.1, 4200, 0.18, 0.1, 0.25,
                {Biquad::HighPass(160, 0.7), Biquad::Peak(480, 1.2, 4), Biquad::Peak(2400, 1.5, 2)}, 0, 0.14f});
        case 10: return std::make_unique<WhistleVoice>();
        case 11:  // Tuba: big, round and dark
            return std::make_unique<BrassVoice>(
                BrassTone{{0.035, 0.2, 0.7, 0.1}, 1.0, 3.0, 900, 25, {4.5, 0, 1, 1}, 0.01, 0.08f});
        case 12: return std::make_unique<SynthBassVoice>();
        case 13: return std::make_unique<DrumKitVoice>();
        case 14:  // MamaPiano: a grand, three strings, long sustain and pedal
            return std::make_unique<PianoVoice>(PianoTone{3, 0.9, 0.0003, 8.0, 5.5, 0.16, 7500, 0.5, 0.2f});
        case 15: return std::make_unique<ViolinVoice>();
        case 16:  // Truba: bright and clear
            return std::make_unique<BrassVoice>(
                BrassTone{{0.03, 0.25, 0.78, 0.1}, 1.8, 7.0, 3500, 25, {5.5, 10, 0.2, 0.3}, 0.01, 0.15f});
        case 17:  // Valtorna: mellow, far away, blooming slowly
            return std::make_unique<BrassVoice>(
                BrassTone{{0.08, 0.4, 0.85, 0.18}, 1.0, 2.6, 1100, 20, {4.5, 4, 0.3, 0.4}, 0.006, 0.24f});
        case 18: return std::make_unique<ClarinetVoice>();
        default: throw std::out_of_range("no instrument for character type " + std::to_string(type));
    }
}

}  // namespace bs::audio
