// Paints the game's pictures: bs_gen_sprites <assets dir> [--threads N] [--only NAME]
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "tools/sprites/Sprites.h"

// Exits with 2 when the folder is missing, 1 when painting or writing throws, otherwise 0. Unknown
// options, and an option lacking its value, are ignored.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <assets dir> [--threads N] [--only NAME]\n", argv[0]);
        return 2;
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    std::string only;
    for (int i = 2; i < argc; ++i) {
        // atoi gives 0 for text that is no number, which becomes one thread.
        if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) threads = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
    }
    try {
        if (only.empty()) {
            bs::sprites::GenerateAllSprites(argv[1], threads);
        } else {
            // One picture, for working on it.
            for (const auto& job : bs::sprites::AllSprites())
                if (job.path.find(only) != std::string::npos) {
                    // The name matches any part of the path, so several pictures may be painted,
                    // one after another; no match paints nothing and still exits with 0.
                    bs::sprites::Canvas canvas(job.width, job.height);
                    job.paint(canvas);
                    bs::sprites::WritePng(std::filesystem::path(argv[1]) / job.path, canvas);
                }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bs_gen_sprites: %s\n", e.what());
        return 1;
    }
    return 0;
}
