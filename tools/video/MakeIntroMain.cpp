// Films the intro: bs_make_intro <assets dir> <out.mp4>
#include <cstdio>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/io/Resources.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/runtime/SceneRenderer.h"
#include "tools/video/IntroFilm.h"
#include "tools/video/Mp4Writer.h"

// Steps the engine one picture at a time by the film's clock, not the real one, so slow rendering
// cannot drop or shift a picture. Returns 2 for missing arguments and 1 for a failure.
int main(int argc, char** argv) {
    using namespace bs;
    using namespace bs::video;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <assets dir> <out.mp4>\n", argv[0]);
        return 2;
    }
    try {
        QuietEncoders();
        RegisterEngineTypes();
        Resources::SetRoots({argv[1], BS_SOURCE_DIR "/assets"});
        Engine engine;
        engine.SetScreenSize(INTRO_WIDTH, INTRO_HEIGHT);
        OffscreenBackend backend(INTRO_WIDTH, INTRO_HEIGHT);
        engine.Service<SceneRenderer>().Attach(&backend);
        IntroFilm film;
        film.Build();
        engine.Step(0);  // wakes the renderers, which load their rigs

        Mp4Writer writer(argv[2], INTRO_WIDTH, INTRO_HEIGHT, INTRO_FPS, INTRO_SAMPLE_RATE);
        for (int f = 0; f < INTRO_FRAMES; ++f) {
            film.Update(double(f) / INTRO_FPS);
            // The first step has no length, so picture 0 shows time 0; each later step adds 1/30
            // s, keeping the engine's clock level with the time given to Update.
            engine.Step(f == 0 ? 0.0f : 1.0f / INTRO_FPS);
            writer.AddPicture(backend.Target().Data());
        }
        // The sound can follow the pictures because the writer only stores it until Finish.
        writer.SetSound(MixIntroSound(argv[1]));
        writer.Finish();
        // The backend was declared after the engine and is destroyed before it, so it is detached
        // first.
        engine.Service<SceneRenderer>().Attach(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bs_make_intro: %s\n", e.what());
        return 1;
    }
    return 0;
}
