// Smoke tests of the window backend on SDL's headless video drivers; skipped where none works.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SdlWindowEvents.h"
#include "engine/render/Quads.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlBackend.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace bs {
namespace {

using test::Near;

// The offscreen driver brings up EGL (so SDL's GL renderer gets tested), but that stack leaks at exit, which
// LeakSanitizer would report as our failure: sanitizer builds use the dummy driver (software renderer) first.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* DRIVERS[] = {"dummy", "offscreen"};
#else
constexpr const char* DRIVERS[] = {"offscreen", "dummy"};
#endif

std::unique_ptr<SdlBackend> MakeHeadless(bool software, std::string& why) {
    for (const char* driver : DRIVERS) {
        SdlWindowOptions o;
        o.title = "render test";
        o.width = 64;
        o.height = 48;
        o.hidden = true;
        o.vsync = false;
        o.forceSoftware = software;
        o.videoDriver = driver;
        try {
            return std::make_unique<SdlBackend>(o);
        } catch (const RenderError& e) {
            why += std::string(e.what()) + "; ";
        }
    }
    return nullptr;
}

// Each case runs on whatever renderer SDL picks and on the forced software one (straight-alpha fallback).
class SdlBackendSmoke : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string why;
        backend = MakeHeadless(GetParam(), why);
        if (!backend) GTEST_SKIP() << "no headless SDL video driver: " << why;
    }
    Rgba8 Frame(int x, int y) {
        Bitmap img;
        EXPECT_TRUE(backend->ReadPixels(img));
        return img.Empty() ? Rgba8{} : img.GetPixel(x, y);
    }

    LogCapture log;
    std::unique_ptr<SdlBackend> backend;
};

TEST_P(SdlBackendSmoke, DrawsFlatTexturedTintedAndClippedGeometry) {
    EXPECT_EQ(backend->Size(), (PixelSize{64, 48}));
    Bitmap img(2, 2, {0, 0, 255, 255});
    img.SetPixel(1, 1, {255, 255, 0, 255});
    const TextureId tex = backend->CreateTexture(img);
    ASSERT_NE(tex, 0u);

    DrawList list;
    AddRectQuad(list, 0, {0, 0, 16, 16}, {1, 0, 0, 1});
    AddRectQuad(list, 0, {16, 0, 16, 16}, {1, 1, 1, 0.5f});
    AddRectQuad(list, tex, {32, 0, 16, 16}, Color::White());
    AddRectQuad(list, tex, {48, 0, 16, 16}, {0, 1, 0, 1});
    list.SetClip({0, 20, 8, 8});
    AddRectQuad(list, 0, {0, 16, 64, 32}, {0, 1, 0, 1});
    backend->BeginFrame(Color::Black());
    backend->Draw(list);
    EXPECT_TRUE(Near(Frame(8, 8), {255, 0, 0, 255}, 2));
    EXPECT_TRUE(Near(Frame(24, 8), {128, 128, 128, 255}, 3));
    EXPECT_TRUE(Near(Frame(33, 1), {0, 0, 255, 255}, 3));     // top-left texel
    EXPECT_TRUE(Near(Frame(46, 14), {255, 255, 0, 255}, 3));  // bottom-right texel
    EXPECT_TRUE(Near(Frame(49, 1), {0, 0, 0, 255}, 3));       // blue tinted green: nothing left
    EXPECT_TRUE(Near(Frame(62, 14), {0, 255, 0, 255}, 3));
    EXPECT_TRUE(Near(Frame(4, 24), {0, 255, 0, 255}, 2));  // inside the clip
    EXPECT_TRUE(Near(Frame(12, 24), {0, 0, 0, 255}, 2));   // outside it
    EXPECT_EQ(backend->Stats().triangles, 10);
    backend->EndFrame();
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_P(SdlBackendSmoke, TexturesUpdateResizeAndGoAway) {
    const TextureId tex = backend->CreateTexture(Bitmap(1, 1, {255, 0, 0, 255}));
    ASSERT_TRUE(backend->UpdateTexture(tex, Bitmap(1, 1, {0, 255, 0, 255})));
    DrawList list;
    AddRectQuad(list, tex, {0, 0, 8, 8}, Color::White());
    backend->BeginFrame(Color::Black());
    backend->Draw(list);
    EXPECT_TRUE(Near(Frame(4, 4), {0, 255, 0, 255}, 2));

    ASSERT_TRUE(backend->UpdateTexture(tex, Bitmap(3, 2, {0, 0, 255, 255})));  // new size, same id
    backend->BeginFrame(Color::Black());
    backend->Draw(list);
    EXPECT_TRUE(Near(Frame(4, 4), {0, 0, 255, 255}, 2));

    backend->DestroyTexture(tex);
    EXPECT_EQ(backend->TextureCount(), 0);
    EXPECT_FALSE(backend->UpdateTexture(tex, Bitmap(1, 1)));
    backend->BeginFrame(Color::Black());
    backend->Draw(list);  // stale id: skipped, not drawn white
    EXPECT_TRUE(Near(Frame(4, 4), {0, 0, 0, 255}, 0));
    EXPECT_EQ(backend->Stats().skippedCommands, 1);
}

// A sprite's pixels become a texture without a copy first: the same picture as from a Bitmap of them,
// half-transparent texels included (they are premultiplied on the way where the renderer blends so).
// Rows of the wrong length are refused, not read past their end.
TEST_P(SdlBackendSmoke, TexturesFromPixelsDrawAsFromABitmap) {
    Bitmap img(2, 2, {0, 0, 255, 255});
    img.SetPixel(1, 0, {255, 255, 0, 128});
    img.SetPixel(0, 1, {255, 0, 0, 0});
    const TextureId fromBitmap = backend->CreateTexture(img);
    const TextureId fromPixels = backend->CreateTextureFromPixels(2, 2, img.Pixels());
    ASSERT_NE(fromBitmap, 0u);
    ASSERT_NE(fromPixels, 0u);
    DrawList list;
    AddRectQuad(list, fromBitmap, {0, 0, 32, 32}, Color::White());
    AddRectQuad(list, fromPixels, {32, 0, 32, 32}, Color::White());
    backend->BeginFrame({0.2f, 0.4f, 0.6f, 1});
    backend->Draw(list);
    for (auto [x, y] : {std::pair{4, 4}, std::pair{27, 4}, std::pair{4, 27}, std::pair{27, 27}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(Frame(x, y), Frame(x + 32, y));
    }
    backend->EndFrame();

    const int before = backend->TextureCount();
    EXPECT_EQ(backend->CreateTextureFromPixels(2, 2, std::span(img.Pixels()).first(12)), 0u);
    EXPECT_EQ(backend->CreateTextureFromPixels(0, 4, {}), 0u);
    EXPECT_EQ(backend->TextureCount(), before);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bytes are not a 2x2 RGBA image"));
}

TEST_P(SdlBackendSmoke, OutputFollowsTheWindowSize) {
    SdlWindowEvents events(*backend);
    WindowEvent e;
    while (events.Poll(e)) {
    }
    backend->SetWindowSize(80, 50);
    bool resized = false;
    while (events.Poll(e))
        if (e.type == WindowEvent::Type::Resized) {
            resized = true;
            EXPECT_EQ(e.size, (PixelSize{80, 50}));
        }
    if (!resized) GTEST_SKIP() << "this video driver does not report resizes";
    EXPECT_EQ(backend->Size(), (PixelSize{80, 50}));
    // The headless GL path draws into a fixed-size pbuffer, so only the software renderer shows the new pixels.
    if (backend->Accelerated()) return;
    backend->BeginFrame({0, 0, 1, 1});
    Bitmap frame;
    ASSERT_TRUE(backend->ReadPixels(frame));
    EXPECT_EQ(frame.Width(), 80);
    EXPECT_TRUE(Near(frame.GetPixel(79, 49), {0, 0, 255, 255}, 0));
}

TEST_P(SdlBackendSmoke, ScreenshotSavesTheCurrentFrame) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("bs_sdl_shot_" + std::to_string(GetParam()) + ".png");
    DrawList list;
    AddRectQuad(list, 0, {10, 10, 20, 20}, {1, 1, 0, 1});
    backend->BeginFrame({0, 0, 1, 1});
    backend->Draw(list);
    ASSERT_TRUE(SaveScreenshot(*backend, file.string()));
    backend->EndFrame();
    BitmapResult shot = Bitmap::LoadPng(file.string());
    std::filesystem::remove(file);
    ASSERT_TRUE(shot) << shot.error().message;
    EXPECT_EQ(shot->Width(), 64);
    EXPECT_TRUE(Near(shot->GetPixel(20, 20), {255, 255, 0, 255}, 2));
    EXPECT_TRUE(Near(shot->GetPixel(2, 2), {0, 0, 255, 255}, 0));
}

// The backdrop's picture stands in for the unchanged leading layers, and only while they are unchanged:
// a texture updated in place, a layer that moves, a layer gone and a new clear colour each show at once.
// Pixels filled count what was drawn: the picture's copy (one window) instead of the layers in it.
TEST_P(SdlBackendSmoke, BackdropPictureFollowsEveryChangeOfItsLayers) {
    const TextureId sky = backend->CreateTexture(Bitmap(4, 4, {0, 0, 255, 255}));
    const TextureId sun = backend->CreateTexture(Bitmap(4, 4, {255, 255, 0, 255}));
    ASSERT_NE(sky, 0u);
    auto frame = [&](Color clear, float sunX, bool skyShown) {
        DrawList list;
        if (skyShown) AddRectQuad(list, sky, {0, 0, 64, 48}, Color::White());
        AddRectQuad(list, sun, {sunX, 4, 8, 8}, Color::White());
        AddRectQuad(list, 0, {40, 30, 8, 8}, {1, 0, 0, 0.5f});  // blended: never opaque
        backend->BeginFrame(clear);
        backend->Draw(list);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        Rgba8 at4x20, atSun;  // a sky pixel and the sun's centre
        bool cached;
    };
    float sunX = 4;
    Color clear = Color::Black();
    bool skyShown = true;
    const Rgba8 blue{0, 0, 255, 255}, yellow{255, 255, 0, 255}, green{0, 255, 0, 255};
    const Step steps[] = {
        {"first frame", [] {}, blue, yellow, false},
        {"second frame: the picture is made", [] {}, blue, yellow, true},
        {"unchanged", [] {}, blue, yellow, true},
        {"the sky's texture updated in place",
         [&] {
             backend->UpdateTexture(sky, Bitmap(4, 4, {0, 255, 0, 255}));
         },
         green, yellow, false},
        {"held again", [] {}, green, yellow, true},
        {"the sun moved", [&] { sunX = 20; }, green, green, false},
        {"the sky gone, a new clear colour",
         [&] {
             skyShown = false, clear = {1, 1, 1, 1};
         },
         {255, 255, 255, 255},
         {255, 255, 255, 255},
         false},
    };
    for (const Step& step : steps) {
        step.change();
        frame(clear, sunX, skyShown);
        frame(clear, sunX, skyShown);  // the same frame again: a picture made now must show the same
        EXPECT_TRUE(Near(Frame(4, 20), step.at4x20, 2)) << step.what;
        EXPECT_TRUE(Near(Frame(8, 8), step.atSun, 2)) << step.what;
        const RenderStats& stats = backend->Stats();
        if (step.cached) {
            EXPECT_EQ(stats.cachedCommands, 3) << step.what;
            EXPECT_NEAR(stats.pixelsFilled, 64 * 48, 1) << step.what;
        } else {
            EXPECT_EQ(stats.cachedCommands, 0) << step.what;
        }
        backend->EndFrame();
    }
    // Drawn in full, the same frame fills the sky, the sun and the blended square.
    backend->SetReduceOverdraw(false);
    skyShown = true;
    frame(clear, sunX, skyShown);
    EXPECT_NEAR(backend->Stats().pixelsFilled, 64 * 48 + 64 + 64, 1);
    EXPECT_EQ(backend->Stats().cachedCommands, 0);
    EXPECT_EQ(backend->Stats().opaqueTriangles, 0);
    backend->EndFrame();
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlBackendSmoke, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Software" : "Default"; });

TEST(SdlBackendStart, UnknownVideoDriverIsAnErrorForTheCaller) {
    SdlWindowOptions o;
    o.videoDriver = "no-such-driver";
    o.hidden = true;
    EXPECT_THROW(SdlBackend backend(o), RenderError);
}

}  // namespace
}  // namespace bs
