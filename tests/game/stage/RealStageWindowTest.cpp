// The NewYork stage with its band of 7 drawn in a window the way the player draws it: with the
// renderer's overdraw savings (opaque layers unblended, the unchanged backdrop put back from one
// picture) the window shows the same picture as with every layer drawn blended, frame after frame,
// while the band plays, the carousel drifts and the backdrop itself changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/SdlBackend.h"
#include "engine/runtime/SceneRenderer.h"
#include "engine/ui/Image.h"
#include "tests/game/stage/RealStage.h"

namespace bs {
namespace {

// The offscreen driver brings up EGL (SDL's GL renderer, as on a desktop), whose stack leaks at exit
// under LeakSanitizer: sanitizer builds try the dummy driver (SDL's software renderer) first.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* DRIVERS[] = {"dummy", "offscreen"};
#else
constexpr const char* DRIVERS[] = {"offscreen", "dummy"};
#endif

struct Difference {
    int pixels = 0;   // pixels with a channel more than 2 levels apart
    int largest = 0;  // the largest channel difference
};

Difference Compare(const Bitmap& a, const Bitmap& b) {
    Difference d;
    const auto& pa = a.Pixels();
    const auto& pb = b.Pixels();
    for (size_t i = 0; i < pa.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(pa[i + c]) - int(pb[i + c])));
        d.largest = std::max(d.largest, worst);
        d.pixels += worst > 2;
    }
    return d;
}

class RealStageWindowTest : public test::RealStage, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        std::string why;
        for (const char* driver : DRIVERS) {
            SdlWindowOptions o;
            o.title = "band frame";
            o.width = 1280;
            o.height = 720;
            o.hidden = true;
            o.vsync = false;
            o.resizable = false;
            o.forceSoftware = GetParam();
            o.videoDriver = driver;
            try {
                window = std::make_unique<SdlBackend>(o);
                break;
            } catch (const RenderError& e) {
                why += std::string(e.what()) + "; ";
            }
        }
        if (!window) GTEST_SKIP() << "no headless SDL video driver: " << why;
        if (window->Size() != PixelSize{1280, 720}) GTEST_SKIP() << "the driver gave another window size";
        engine->Service<SceneRenderer>().Attach(window.get());
        // Only the frames the test looks at are drawn (and each presented).
        engine->Service<SceneRenderer>().SetDrawOnDemand(true);
    }
    void TearDown() override {
        if (window) engine->Service<SceneRenderer>().Attach(nullptr);
    }

    void PlaceBand() {
        LoadStage("NewYork", 1280, 720);
        for (DragNDropSpot* spot : spots) {
            CharacterBase* c = nullptr;
            for (CharacterBase* r : OnScreenInRow(150))
                if (!r->IsLocked()) c = r;
            ASSERT_TRUE(c);
            DropOnSpot(c, spot);
            StepSeconds(0.5f);
            ASSERT_EQ(spot->Character(), c);
        }
        ASSERT_EQ(spots.size(), 7u);
    }

    // The frame as it stands drawn both ways; returns the saving path's stats.
    RenderStats DrawBothWays(Bitmap& saved, Bitmap& full, RenderStats& fullStats) {
        SceneRenderer& renderer = engine->Service<SceneRenderer>();
        window->SetReduceOverdraw(true);
        renderer.RenderFrame();
        const RenderStats stats = window->Stats();
        EXPECT_TRUE(window->ReadPixels(saved));
        window->EndFrame();
        window->SetReduceOverdraw(false);
        renderer.RenderFrame();
        fullStats = window->Stats();
        EXPECT_TRUE(window->ReadPixels(full));
        window->EndFrame();
        return stats;
    }

    std::unique_ptr<SdlBackend> window;
};

TEST_P(RealStageWindowTest, BandFrameIsTheSamePictureWithFewerPixelsFilled) {
    PlaceBand();
    const double screen = 1280.0 * 720.0;
    Bitmap saved, full;
    int cachedFrames = 0, redraws = 0;
    double savedPixels = 0, fullPixels = 0;
    Node* background = engine->Scenes().ActiveScene()->FindPath("Canvas/Location/Background");
    ASSERT_TRUE(background);
    Image* backdrop = background->GetComponent<Image>();
    ASSERT_TRUE(backdrop);
    for (int frame = 0; frame < 40; ++frame) {
        // Halfway the backdrop itself changes: its picture must be drawn again, not put back stale.
        if (frame == 20) backdrop->SetColor({0.6f, 0.8f, 1.0f, 1});
        Step();
        RenderStats fullStats;
        const RenderStats stats = DrawBothWays(saved, full, fullStats);
        const Difference d = Compare(saved, full);
        // The same picture: at most a few edge pixels that the picture's flipped drawing rounds the other way.
        EXPECT_LE(d.pixels, int(screen * 0.0005)) << "frame " << frame << ", largest difference " << d.largest;
        EXPECT_EQ(stats.skippedCommands, 0);
        cachedFrames += stats.cachedCommands > 0;
        redraws += stats.backdropRedraws;
        savedPixels += stats.pixelsFilled;
        fullPixels += fullStats.pixelsFilled;
        if (frame == 20) {
            EXPECT_EQ(stats.backdropRedraws, 0) << "the changed backdrop cannot be stable yet";
        }
    }
    // The backdrop was pictured at the start and again after it changed, and put back in between.
    EXPECT_EQ(redraws, 2);
    EXPECT_GE(cachedFrames, 36);
    std::ostringstream figures;
    figures << "overdraw " << fullPixels / 40 / screen << " -> " << savedPixels / 40 / screen;
    RecordProperty("overdraw", figures.str());
    EXPECT_LT(savedPixels, fullPixels * 0.9) << figures.str();
    EXPECT_GT(fullPixels / 40, screen) << "the frame fills at least the window";
}

INSTANTIATE_TEST_SUITE_P(Renderers, RealStageWindowTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Software" : "Default"; });

}  // namespace
}  // namespace bs
