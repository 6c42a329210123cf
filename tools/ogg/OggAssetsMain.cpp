// Converts the generated sounds to Ogg Vorbis: bs_ogg_assets <wav assets> <assets> [--quality Q] [--threads N]
// Every other file of <wav assets> is copied across, so <assets> is a complete asset folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

#include "tools/ogg/OggAssets.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <wav assets> <assets> [--quality Q] [--threads N]\n", argv[0]);
        return 2;
    }
    bs::ogg::VorbisOptions options;
    int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 3; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quality") && i + 1 < argc) {
            options.quality = float(std::atof(argv[++i]));
        } else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) {
            threads = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "bs_ogg_assets: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (!(options.quality >= -0.1f && options.quality <= 1.0f)) {
        std::fprintf(stderr, "bs_ogg_assets: the quality is from -0.1 to 1.0\n");
        return 2;
    }
    try {
        const bs::ogg::ConversionReport r = bs::ogg::ConvertAssets(argv[1], argv[2], options, threads);
        std::printf(
            "bs_ogg_assets: %zu sounds, %.1f MB as WAV, %.1f MB as Ogg Vorbis (quality %.2f); %zu other files\n",
            r.sounds, double(r.wavBytes) / 1e6, double(r.oggBytes) / 1e6, double(options.quality), r.otherFiles);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bs_ogg_assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
