// Stores the generated sounds as FLAC for installing: bs_flac_assets <assets> <flac folder> [--threads N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

#include "tools/flac/FlacEncoder.h"

// Exit status is 2 for a bad command line, 1 when the conversion throws, 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <assets> <flac folder> [--threads N]\n", argv[0]);
        return 2;
    }
    // hardware_concurrency() may return 0 when the count is unknown, so it is raised to one
    // worker.
    int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 3; i < argc; ++i) {
        // A trailing --threads with no value fails the second test and is reported as an unknown
        // option.
        if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) {
            // atoi gives 0 for text that is no number, so "abc" and "-3" both become 1.
            threads = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "bs_flac_assets: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    try {
        const bs::flac::ConversionReport r = bs::flac::ConvertAssets(argv[1], argv[2], threads);
        std::printf("bs_flac_assets: %zu sounds, %.1f MB as WAV, %.1f MB as FLAC\n", r.sounds, double(r.wavBytes) / 1e6,
                    double(r.flacBytes) / 1e6);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bs_flac_assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
