// Builds the band's sound: bs_gen_audio <assets dir> [--threads N] [--report]
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "engine/content/Instruments.h"
#include "tools/audio/AnimalSounds.h"
#include "tools/audio/AudioGenerator.h"
#include "tools/audio/Dsp.h"
#include "tools/audio/MenuSounds.h"

// Hands the assets folder to the musician, animal and menu generators in turn, then prints the
// measured levels if asked. Exits with 2 when the folder argument is absent, 1 after a reported
// exception and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <assets dir> [--threads N] [--report]\n", argv[0]);
        return 2;
    }
    // hardware_concurrency may return 0 when the count is unknown.
    int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    bool report = false;
    for (int i = 2; i < argc; ++i) {
        // Text that is not a number reads as 0 and becomes 1; a final --threads without a value is
        // ignored.
        if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) threads = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--report")) report = true;
    }
    try {
        auto reports = bs::audio::GenerateAllMusicians(argv[1], threads);
        bs::audio::GenerateAnimalSounds(argv[1]);
        bs::audio::GenerateMenuSounds(argv[1]);
        // Printed last, so a failure in any generator leaves no report.
        if (report)
            for (const auto& r : reports)
                std::printf("%-16s loudness %6.1f dB  peak %6.1f dBFS  gain %6.1f dB  clips %zu\n",
                            std::string(bs::content::INSTRUMENT_NAMES[size_t(r.type)]).c_str(), r.loudnessDb,
                            bs::audio::GainToDb(float(r.peak)), bs::audio::GainToDb(float(r.gain)), r.noteClips);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bs_gen_audio: %s\n", e.what());
        return 1;
    }
    return 0;
}
