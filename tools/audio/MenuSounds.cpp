/*
 * Sums the opening seconds of each stage's musician loops, halves the level, fades the end and
 * writes one 16-bit WAV per stage. The loop files must already exist under the same assets folder.
 */
#include "tools/audio/MenuSounds.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/content/WavFile.h"

namespace bs::audio {

void GenerateMenuSounds(const std::filesystem::path& assets) {
    std::filesystem::create_directories(assets / "audio" / "menu");
    for (const MenuSound& sound : MENU_SOUNDS) {
        std::vector<float> mix;
        int rate = 48000;
        for (std::string_view musician : sound.musicians) {
            content::WavAudio loop = OrThrow(content::ReadWav(assets / "audio" / "loops" / (std::string(musician) + ".wav")));
            rate = loop.sampleRate;
            size_t frames = std::min(loop.samples.size(), size_t(MENU_SOUND_SECONDS * rate));
            // The first non-empty loop fixes the mix length; longer ones are cut and shorter ones
            // simply stop contributing. Samples are added index by index, so a stage's loops must
            // share one sample rate.
            if (mix.empty()) mix.assign(frames, 0.0f);
            for (size_t i = 0; i < frames && i < mix.size(); ++i) mix[i] += float(loop.samples[i]) / 32768.0f;
        }
        // The loops are levelled alike and held under -12 dBFS each: a quarter of four stays clean.
        const size_t fade = size_t(MENU_SOUND_FADE * rate);
        for (size_t i = 0; i < mix.size(); ++i) {
            float gain = 0.5f;
            // At 48 kHz the fade covers 24000 frames; with 12000 left the gain is 0.5 * 0.5 =
            // 0.25.
            if (i + fade > mix.size()) gain *= float(mix.size() - i) / float(fade);
            mix[i] *= gain;
        }
        OrThrow(content::WriteWav(assets / "audio" / "menu" / (std::string(sound.stage) + ".wav"),
                          {rate, content::ToPcm16(mix)}));
    }
}

}  // namespace bs::audio
