// bs_make_videos <assets>: renders the intro and the promotion clip with the game's rigs, sprites and
// loops and encodes them into <assets>/video/Intro.mp4 and Promo.mp4. Deterministic.
#include <cstdio>
#include <exception>

#include "tools/video/ClipScenes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    try {
        bs::videogen::WriteClip(argv[1], bs::videogen::IntroScene());
        bs::videogen::WriteClip(argv[1], bs::videogen::PromoScene());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bs_make_videos: %s\n", e.what());
        return 1;
    }
    return 0;
}
