// bs_make_videos <assets> [<sounds>]: renders the intro and the promotion clip with the game's rigs, sprites
// and loops (as WAV under <sounds>/audio/loops, by default <assets>) and encodes them into
// <assets>/video/Intro.mp4 and Promo.mp4. Deterministic.
#include <cstdio>
#include <exception>

#include "tools/video/ClipScenes.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <assets folder> [<sounds folder>]\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path sounds = argc == 3 ? argv[2] : "";
        bs::videogen::WriteClip(argv[1], bs::videogen::IntroScene(), sounds);
        bs::videogen::WriteClip(argv[1], bs::videogen::PromoScene(), sounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bs_make_videos: %s\n", e.what());
        return 1;
    }
    return 0;
}
