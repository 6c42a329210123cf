/*
 * Renders small draw lists with the software backend and checks the resulting pixels, statistics
 * and log. A test creates its textures, records quads in a DrawList, clears with BeginFrame, calls
 * Draw and then reads the output. Bad ids, sizes and commands have to be refused or skipped with a
 * log entry while the rest is still drawn. The last tests cover repeatable output across thread
 * counts and a change of size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Quads.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace bs {
namespace {

using test::V;

TEST(OffscreenBackendTextures, IdsStayDistinctAndStaleIdsDrawNothing) {
    LogCapture log;
    OffscreenBackend backend(8, 8);
    const TextureId red = backend.CreateTexture(Bitmap(1, 1, {255, 0, 0, 255}));
    ASSERT_NE(red, 0u);
    // Destroyed before the next texture is created, so its slot is free to be taken again.
    backend.DestroyTexture(red);
    const TextureId green = backend.CreateTexture(Bitmap(1, 1, {0, 255, 0, 255}));
    ASSERT_NE(green, 0u);
    EXPECT_NE(green, red) << "a reused slot must not bring the old id back to life";
    EXPECT_EQ(backend.TextureCount(), 1);

    DrawList list;
    // The dead texture gets columns 0..3 and the live one 4..7, so pixel (1, 1) must keep the
    // black background while (5, 1) turns green.
    AddRectQuad(list, red, {0, 0, 4, 8}, Color::White());
    AddRectQuad(list, green, {4, 0, 4, 8}, Color::White());
    backend.BeginFrame(Color::Black());
    backend.Draw(list);
    EXPECT_EQ(backend.Target().GetPixel(1, 1), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(backend.Target().GetPixel(5, 1), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(backend.Stats().skippedCommands, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown texture"));

    backend.DestroyTexture(red);  // twice, and 0: ignored
    backend.DestroyTexture(0);
    EXPECT_EQ(backend.TextureCount(), 1);
}

// The backends' shared path from a sprite's pixels: the same texture as from a Bitmap of them; rows of
// the wrong length are refused, not read past their end.
TEST(OffscreenBackendTextures, TexturesFromPixelsMatchTexturesFromBitmaps) {
    LogCapture log;
    OffscreenBackend backend(8, 4);
    Bitmap img(2, 2, {0, 0, 255, 255});
    // One translucent pixel of another colour makes swapped rows or columns and a different
    // treatment of alpha visible.
    img.SetPixel(1, 0, {255, 255, 0, 128});
    const TextureId fromBitmap = backend.CreateTexture(img);
    const TextureId fromPixels = backend.CreateTextureFromPixels(2, 2, img.Pixels());
    ASSERT_NE(fromPixels, 0u);
    DrawList list;
    // The two textures are drawn side by side, each 4 pixels wide, so a pixel is compared with the
    // one four columns to its right.
    AddRectQuad(list, fromBitmap, {0, 0, 4, 4}, Color::White());
    AddRectQuad(list, fromPixels, {4, 0, 4, 4}, Color::White());
    backend.BeginFrame(Color::Black());
    backend.Draw(list);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(backend.Target().GetPixel(x, y), backend.Target().GetPixel(x + 4, y));
    // A 2x2 RGBA image takes 2 * 2 * 4 = 16 bytes; 15 is one short. A negative width must be
    // refused too, and neither attempt may leave a texture behind.
    EXPECT_EQ(backend.CreateTextureFromPixels(2, 2, std::span(img.Pixels()).first(15)), 0u);
    EXPECT_EQ(backend.CreateTextureFromPixels(-1, 2, img.Pixels()), 0u);
    EXPECT_EQ(backend.TextureCount(), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bytes are not a 2x2 RGBA image"));
}

TEST(OffscreenBackendTextures, UpdateReplacesPixelsAndSize) {
    LogCapture log;
    OffscreenBackend backend(4, 4);
    const TextureId tex = backend.CreateTexture(Bitmap(1, 1, {255, 0, 0, 255}));
    // Wider than the 1x1 texture it replaces, so the update has to take over the new size as well
    // as the pixels, under the same id.
    Bitmap twoByOne(2, 1);
    twoByOne.SetPixel(0, 0, {0, 0, 255, 255});
    twoByOne.SetPixel(1, 0, {255, 255, 0, 255});
    ASSERT_TRUE(backend.UpdateTexture(tex, twoByOne));

    DrawList list;
    // Two texels on two pixels: each pixel shows exactly one texel, with no mixing at the border.
    AddRectQuad(list, tex, {0, 0, 2, 1}, Color::White());
    backend.BeginFrame(Color::Black());
    backend.Draw(list);
    EXPECT_EQ(backend.Target().GetPixel(0, 0), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(backend.Target().GetPixel(1, 0), (Rgba8{255, 255, 0, 255}));

    EXPECT_FALSE(backend.UpdateTexture(tex + 12345, twoByOne));
    EXPECT_FALSE(backend.UpdateTexture(tex, Bitmap()));
    EXPECT_EQ(backend.CreateTexture(Bitmap()), 0u);
    // One error for each refused call: the unknown id, the update with an empty bitmap and the
    // creation from one.
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
}

TEST(OffscreenBackendLists, BrokenCommandsAreSkippedAndTheRestDrawn) {
    LogCapture log;
    OffscreenBackend backend(8, 8);
    DrawList list;
    AddRectQuad(list, 0, {0, 0, 8, 8}, Color::White());
    // Indices 4 to 63 are asked for, but the finished list holds only 15: six for each quad and
    // three for the broken triangle.
    list.commands.push_back({0, 4, 60});  // past the index list
    // A triangle with an index past the vertices, then a good one in the same command.
    list.SetTexture(0);
    // Written straight into the index list, so no command covers these indices until the next line
    // adds one. It starts at 9 - 3 = 6, right after the first quad.
    list.indices.insert(list.indices.end(), {0, 1, 99});
    list.commands.push_back({0, uint32_t(list.indices.size() - 3), 3});
    AddRectQuad(list, 0, {2, 2, 2, 2}, {1, 0, 0, 1});

    for (int frame = 0; frame < 3; ++frame) {
        backend.BeginFrame(Color::Black());
        backend.Draw(list);
    }
    // Three frames were drawn and the counts are still 1, so the statistics describe the last
    // frame and do not add up.
    EXPECT_EQ(backend.Stats().skippedCommands, 1);
    EXPECT_EQ(backend.Stats().skippedTriangles, 1);
    EXPECT_EQ(backend.Target().GetPixel(0, 0), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(backend.Target().GetPixel(2, 2), (Rgba8{255, 0, 0, 255}));
    // Logged once, not once per frame.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

// A busy scene: rotated, tinted, textured, translucent quads over each other.
void BusyScene(OffscreenBackend& backend, DrawList& list) {
    // The ids belong to this backend, so a list filled here must be drawn by the same backend;
    // that is why the caller builds the scene anew for each one.
    const TextureId a = backend.CreateTexture(test::Pattern(7, 5));
    const TextureId b = backend.CreateTexture(test::Pattern(16, 16));
    // Everything is derived from i and nothing is random, so repeated calls record the same
    // geometry. The quads take turns: no texture, then a, then b.
    for (int i = 0; i < 60; ++i) {
        const float t = float(i);
        AddRotatedQuad(list, i % 3 == 0 ? 0 : (i % 3 == 1 ? a : b), {10 + std::fmod(t * 17.3f, 100.0f),
                                                                     8 + std::fmod(t * 11.9f, 130.0f)},
                       {12 + std::fmod(t * 5.1f, 30.0f), 9 + std::fmod(t * 3.7f, 25.0f)}, t * 0.37f,
                       {0.3f + std::fmod(t * 0.13f, 0.7f), 0.9f, 1 - std::fmod(t * 0.07f, 0.8f),
                        0.35f + std::fmod(t * 0.11f, 0.65f)});
    }
}

// The image is tall enough for several bands of rows, so thread counts split it differently.
TEST(OffscreenBackendFrames, SameListGivesIdenticalPixelsWhateverTheThreadsOrHistory) {
    // The single-threaded result is the yardstick for the other thread counts.
    OffscreenBackend reference(120, 150, 1);
    DrawList list;
    BusyScene(reference, list);
    reference.BeginFrame({0.1f, 0.2f, 0.3f, 1});
    reference.Draw(list);
    // 60 quads of two triangles each. A scene that was partly skipped would make the comparison
    // below prove less.
    EXPECT_EQ(reference.Stats().triangles, 120);

    for (int threads : {2, 3, 8}) {
        SCOPED_TRACE(threads);
        OffscreenBackend other(120, 150, threads);
        DrawList otherList;
        BusyScene(other, otherList);
        // An unrelated frame first: nothing may leak from one frame into the next.
        other.BeginFrame(Color::White());
        other.Draw(otherList);
        other.BeginFrame({0.1f, 0.2f, 0.3f, 1});
        other.Draw(otherList);
        EXPECT_TRUE(other.Target() == reference.Target());
    }
}

TEST(OffscreenBackendFrames, ResizeChangesTheOutput) {
    OffscreenBackend backend(10, 10);
    backend.Resize(30, 20);
    EXPECT_EQ(backend.Size(), (PixelSize{30, 20}));
    DrawList list;
    // Ends at 25 + 5 = 30 and 15 + 5 = 20, exactly the new bottom-right corner and wholly outside
    // the old 10x10 output.
    AddRectQuad(list, 0, {25, 15, 5, 5}, Color::White());
    backend.BeginFrame(Color::Clear());
    backend.Draw(list);
    Bitmap out;
    ASSERT_TRUE(backend.ReadPixels(out));
    EXPECT_EQ(out.Width(), 30);
    EXPECT_EQ(out.Height(), 20);
    EXPECT_EQ(out.GetPixel(29, 19), (Rgba8{255, 255, 255, 255}));
    // Just left of the quad, where the transparent clear colour has to survive with alpha 0.
    EXPECT_EQ(out.GetPixel(24, 19), (Rgba8{0, 0, 0, 0}));
    // A size without pixels is refused with an exception, not with a log entry.
    EXPECT_THROW(backend.Resize(0, 10), RenderError);
}

}  // namespace
}  // namespace bs
