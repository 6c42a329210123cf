// The generators' building blocks, checked directly: where a fault here would only show up as a
// slightly wrong sound or a soft edge in the assets, these tests name it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "tools/audio/BandLimiter.h"
#include "tools/audio/Instrument.h"
#include "tools/audio/Limiter.h"
#include "tools/audio/TapMelody.h"
#include "tools/sprites/Canvas.h"

namespace bs {
namespace {

double CoveredArea(const sprites::Shape& shape, int w = 64, int h = 64) {
    sprites::Canvas canvas(w, h);
    canvas.Fill(shape, Color::White());
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) sum += canvas.PixelAt(x, y).a;
    return sum;
}

TEST(Rasteriser, CoverageMatchesTheShapesArea) {
    using sprites::Shape;
    struct Case {
        const char* name;
        Shape shape;
        double area;
        double tolerance;
    };
    Shape ring = Shape::Circle(32, 32, 20);
    ring.AddHole(Shape::Circle(32, 32, 12));
    Shape mirroredRing = ring.Transformed({32, 32}, 0, {-1, 1});
    const std::vector<Case> cases = {
        // Fractional edges: partial pixels must add up exactly, horizontally and on the sub-scanlines.
        {"rect on quarter pixels", Shape::Rect(10.25f, 8.5f, 20.5f, 30.25f), 20.5 * 30.25, 1e-3},
        {"thin sliver", Shape::Rect(5.1f, 5, 0.3f, 40), 0.3 * 40, 1e-3},
        {"circle", Shape::Circle(32, 32, 20), PI * 400, 400 * 0.01},
        {"ring", ring, PI * (400 - 144), 256 * 0.02},
        {"mirrored ring keeps its hole", mirroredRing, PI * (400 - 144), 256 * 0.02},
        {"overlapping parts join, not add", Shape::Rect(10, 10, 20, 20).Add(Shape::Rect(20, 10, 20, 20)), 30 * 20, 1e-3},
        {"rotated square", Shape::Rect(22, 22, 20, 20).Transformed({32, 32}, 0.5f), 400, 400 * 0.01},
        {"clipped at the canvas edge", Shape::Rect(-10, -10, 20, 20), 100, 1e-3},
    };
    for (const auto& c : cases) EXPECT_NEAR(CoveredArea(c.shape), c.area, c.tolerance) << c.name;
}

TEST(Rasteriser, EdgesAreAntialiasedAndGradientsInterpolate) {
    sprites::Canvas canvas(8, 4);
    canvas.Fill(sprites::Shape::Rect(2.5f, 0, 3, 4), Color::White());
    EXPECT_NEAR(canvas.PixelAt(2, 1).a, 0.5, 1e-4);
    EXPECT_NEAR(canvas.PixelAt(3, 1).a, 1.0, 1e-4);
    EXPECT_NEAR(canvas.PixelAt(5, 1).a, 0.5, 1e-4);
    EXPECT_EQ(canvas.PixelAt(1, 1).a, 0);

    sprites::Canvas ramp(11, 1);
    ramp.FillAll(sprites::Paint::Linear({0.5f, 0}, {10.5f, 0}, {{0, Color::Black()}, {1, Color::White()}}));
    for (int x = 0; x <= 10; ++x) EXPECT_NEAR(ramp.PixelAt(x, 0).r, x / 10.0, 1e-4) << x;
    // A colour fading to clear stays that colour: straight RGB is kept as alpha falls.
    sprites::Canvas fade(11, 1);
    fade.FillAll(sprites::Paint::Linear({0.5f, 0}, {10.5f, 0}, {{0, Color(1, 0, 0, 1)}, {1, Color(1, 0, 0, 0)}}));
    auto rgba = fade.ToRgba8();
    EXPECT_EQ(rgba[4 * 8 + 0], 255);
    EXPECT_EQ(rgba[4 * 8 + 1], 0);
    EXPECT_NEAR(rgba[4 * 8 + 3], 51, 1);
}

TEST(LoopLimiter, HoldsPeaksUnderTheCeilingAcrossTheLoopPoint) {
    std::vector<float> loop(96000);
    for (size_t i = 0; i < loop.size(); ++i) loop[i] = 0.1f * float(std::sin(0.05 * double(i)));
    loop[0] = 0.9f;  // a hit right on the loop point
    loop[48000] = -0.7f;
    const auto original = loop;
    audio::LimitLoop(loop, 0.25f);
    for (float v : loop) EXPECT_LE(std::abs(v), 0.25f + 1e-6f);
    // The gain comes down ahead of the hit, so the samples before the loop point are already lower.
    EXPECT_LT(std::abs(loop[loop.size() - 10]), std::abs(original[loop.size() - 10]) * 0.9f);
    // Half a second from any hit the gain is back: the sound is as it was.
    for (size_t i : {24000u, 24001u, 72000u, 72001u}) EXPECT_NEAR(loop[i], original[i], std::abs(original[i]) * 1e-3) << i;
}

// Ten loops whose hits coincide once: any eight of them summed stay under the ceiling afterwards,
// half a second from a coincidence the loops are as they were, and all loops are turned down alike.
TEST(BandLimiter, NoEightLoopsTogetherPassTheCeilingAndTheRestIsUntouched) {
    std::vector<std::vector<float>> loops(10, std::vector<float>(96000));
    for (size_t k = 0; k < loops.size(); ++k)
        for (size_t i = 0; i < loops[k].size(); ++i)
            loops[k][i] = 0.05f * float(std::sin(0.01 * double(i) * double(k + 1)));
    for (size_t k = 0; k < loops.size(); ++k) loops[k][100] = k % 2 ? 0.2f : -0.18f;  // across the loop point
    for (size_t k = 0; k < 9; ++k) loops[k][48000] = 0.15f;
    const auto original = loops;
    audio::LimitBand(loops, 8, 0.9f);
    for (size_t i = 0; i < loops[0].size(); ++i) {
        std::vector<float> v;
        for (auto& l : loops) v.push_back(l[i]);
        std::sort(v.begin(), v.end());
        float up = 0, down = 0;
        for (size_t k = 0; k < 8; ++k) {
            up += std::max(0.0f, v[v.size() - 1 - k]);
            down += std::max(0.0f, -v[k]);
        }
        ASSERT_LE(std::max(up, down), 0.9f + 1e-5f) << "at " << i;
    }
    // Loop 0 and loop 3 are turned down by the same factor at the coincidence.
    EXPECT_NEAR(loops[0][48000] / original[0][48000], loops[3][48000] / original[3][48000], 1e-5);
    EXPECT_LT(loops[0][48000], 0.9f * original[0][48000]);
    for (size_t i : {24000u, 72000u})
        for (size_t k = 0; k < loops.size(); ++k)
            EXPECT_NEAR(loops[k][i], original[k][i], std::abs(original[k][i]) * 1e-3) << k << " at " << i;
}

TEST(WrappedNotes, TailsPastTheLoopEndLandAtTheStart) {
    std::vector<float> loop(10, 0.0f);
    audio::AddWrapped(loop, 8, std::vector<float>{1, 2, 3, 4});
    EXPECT_EQ(loop, (std::vector<float>{3, 4, 0, 0, 0, 0, 0, 0, 1, 2}));
    audio::AddWrapped(loop, -1, std::vector<float>{5, 5});
    EXPECT_EQ(loop, (std::vector<float>{8, 4, 0, 0, 0, 0, 0, 0, 1, 7}));
}

TEST(TapMelodies, OneNotePerStrikeThinnedToTheBeat) {
    audio::Part chords;
    // A strummed chord (spread over a few ms), then a held chord.
    for (int i = 0; i < 3; ++i) chords.notes.push_back({0.01 * i, 1, 60 + 4 * i, 0.8f, 0});
    for (int p : {48, 55, 64}) chords.notes.push_back({1, 1, p, 0.8f, 0});
    auto top = audio::TapMelody(chords, "x");
    ASSERT_EQ(top.notes.size(), 2u);
    EXPECT_EQ(top.notes[0].note, 68);
    EXPECT_EQ(top.notes[1].note, 64);
    EXPECT_DOUBLE_EQ(top.notes[1].onset, 0.5);

    chords.tapLowest = true;
    auto bottom = audio::TapMelody(chords, "x");
    ASSERT_EQ(bottom.notes.size(), 2u);
    EXPECT_EQ(bottom.notes[0].note, 60);
    EXPECT_EQ(bottom.notes[1].note, 48);

    // Sixteen bars of sixteenths is far too many to tap: only the notes on beats remain.
    audio::Part fast;
    for (int i = 0; i < 64; ++i) fast.notes.push_back({0.25 * i, 0.25, 60 + i % 5, 0.8f, 0});
    auto thinned = audio::TapMelody(fast, "x");
    EXPECT_LE(thinned.notes.size(), size_t(audio::MAX_TAP_NOTES));
    ASSERT_EQ(thinned.notes.size(), 16u);
    for (size_t i = 0; i < thinned.notes.size(); ++i) {
        EXPECT_DOUBLE_EQ(thinned.notes[i].onset, 0.5 * double(i));
        EXPECT_EQ(thinned.notes[i].note, 60 + int(4 * i) % 5);
    }
}

}  // namespace
}  // namespace bs
