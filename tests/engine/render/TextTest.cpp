/*
 * Checks text from glyph pixels to cached textures. The first tests compare rasterised bitmaps
 * with the requested colour, size and measured extent, and one aligns blocks of known size in a
 * box. The cache tests put a TextCache between the shared rasteriser and an offscreen backend, and
 * read the backend's texture count to see when strings are uploaded and released. Strings
 * requested since the last NewFrame are protected from eviction, so the eviction test depends on
 * the order of its NewFrame and Get calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Quads.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextRasterizer.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace bs {
namespace {

// One rasteriser for the suite: opening fonts is the slow part.
class Text : public ::testing::Test {
protected:
    // TextCacheTest inherits these hooks, so gtest runs them once for each of the two suites, and
    // the reset ends the rasteriser's life before static destruction.
    static void SetUpTestSuite() { text = std::make_unique<TextRasterizer>(); }
    static void TearDownTestSuite() { text.reset(); }
    static std::unique_ptr<TextRasterizer> text;
};
std::unique_ptr<TextRasterizer> Text::text;

// Highest alpha in the image, read from every fourth byte starting at offset 3; an image without
// pixels gives 0.
int MaxAlpha(const Bitmap& img) {
    int m = 0;
    for (size_t i = 3; i < img.Pixels().size(); i += 4) m = std::max(m, int(img.Pixels()[i]));
    return m;
}

TEST_F(Text, RendersVisibleGlyphsInTheRequestedColour) {
    const Bitmap img = text->Render("Bandstage", 32, {1, 0.5f, 0, 0.5f});
    ASSERT_FALSE(img.Empty());
    int inked = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const Rgba8 p = img.GetPixel(x, y);
            // Colour is only checked where there is ink. Antialiased edges must carry the full
            // 255, 128, 0 too, because coverage goes into alpha alone and the colour is not
            // premultiplied.
            if (p.a == 0) continue;
            ++inked;
            ASSERT_EQ(p.r, 255);
            ASSERT_EQ(p.g, 128);
            ASSERT_EQ(p.b, 0);
        }
    EXPECT_GT(inked, 100);
    // Solid stems are fully covered, so the colour's alpha caps the result.
    EXPECT_EQ(MaxAlpha(img), 128);
}

TEST_F(Text, LongerOrLargerTextTakesMoreRoom) {
    struct Case {
        const char* shorter;
        const char* longer;
    };
    const Case cases[] = {{"i", "ii"}, {"Hi", "Hello there"}, {"A", "Musicians"}, {"ab", "ab ab"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shorter) + " vs " + c.longer);
        const Bitmap a = text->Render(c.shorter, 24), b = text->Render(c.longer, 24);
        EXPECT_GT(b.Width(), a.Width());
        // Height comes from the font and the number of lines, not from which letters occur, so "i"
        // and "Hello there" are equally tall.
        EXPECT_EQ(a.Height(), b.Height());
    }
    const Bitmap small = text->Render("Tuba", 12), big = text->Render("Tuba", 48);
    // Four times the pixel size should give about four times the extent; asking for more than
    // three leaves room for rounding to whole pixels.
    EXPECT_GT(big.Height(), 3 * small.Height());
    EXPECT_GT(big.Width(), 3 * small.Width());
}

TEST_F(Text, MeasureMatchesWhatRenderProduces) {
    const char* samples[] = {"x", "Drag a musician", "Größe über Ünïcödé", "two\nlines", "a\nlonger second line\nc",
                             "blank\n\nline", "trailing\n", "\nleading", "windows\r\nline ends\r\n"};
    // Layout code can rely on Measure without rendering, so both must agree to the pixel,
    // including for blank lines, leading and trailing line ends and multi-byte UTF-8.
    for (int size : {11, 24, 40})
        for (const char* s : samples) {
            SCOPED_TRACE(testing::Message() << '"' << s << "\" at " << size);
            const Bitmap img = text->Render(s, size);
            const TextSize m = text->Measure(s, size);
            EXPECT_EQ(m.width, img.Width());
            EXPECT_EQ(m.height, img.Height());
        }
    // Line ends that would show as boxes are dropped, not drawn.
    EXPECT_EQ(text->Render("trailing\n", 24).Width(), text->Render("trailing", 24).Width());
    EXPECT_EQ(text->Render("a\r\nb", 24).Width(), text->Render("a\nb", 24).Width());
    const FontMetrics fm = text->Metrics(24);
    EXPECT_GT(fm.ascent, 0);
    EXPECT_GT(fm.descent, 0);
    // One pixel of slack, since the line skip may round to just below the height.
    EXPECT_GE(fm.lineSkip, fm.height - 1);
    EXPECT_EQ(text->Measure("one line", 24).height, fm.height);
    // Each line but the last adds a line skip and the last adds the full height, so three lines
    // take two skips plus one height.
    EXPECT_EQ(text->Measure("1\n2\n3", 24).height, 2 * fm.lineSkip + fm.height);
}

TEST_F(Text, NothingToDrawGivesAnEmptyImage) {
    LogCapture log;
    EXPECT_TRUE(text->Render("", 20).Empty());
    EXPECT_TRUE(text->Render("abc", 0).Empty());
    // Zero and negative sizes count as nothing to draw, not as errors; the log check at the end
    // covers these calls as well.
    EXPECT_TRUE(text->Render("abc", -5).Empty());
    EXPECT_EQ(text->Measure("", 20), (TextSize{}));
    // An absurd size is capped rather than allocating a poster.
    const Bitmap capped = text->Render("W", 100000);
    EXPECT_FALSE(capped.Empty());
    // Twice the cap, because a line's height can exceed the nominal pixel size.
    EXPECT_LE(capped.Height(), 2 * TextRasterizer::MAX_PIXEL_SIZE);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(TextFont, MissingFontFallsBackToTheDefaultWithAWarning) {
    LogCapture log;
    TextRasterizer fallback("/nonexistent/Font.ttf");
    EXPECT_EQ(fallback.FontPath(), TextRasterizer::DEFAULT_FONT);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "/nonexistent/Font.ttf"));
    EXPECT_FALSE(fallback.Render("ok", 16).Empty());
}

TEST(TextLayout, AlignsBlocksInsideABoxOnWholePixels) {
    const Rect box{10, 20, 100, 50};
    const TextSize size{31, 12};
    struct Case {
        TextAlign h, v;
        Vector2 want;
    };
    // End places the block's far edge on the box's: x = 10 + 100 - 31 = 79 and y = 20 + 50 - 12 =
    // 58.
    const Case cases[] = {
        {TextAlign::Start, TextAlign::Start, {10, 20}},
        {TextAlign::Center, TextAlign::Center, {45, 39}},  // 10 + 34.5 -> 45 (rounded), 20 + 19
        {TextAlign::End, TextAlign::End, {79, 58}},
        {TextAlign::End, TextAlign::Start, {79, 20}},
    };
    for (const Case& c : cases) {
        const Vector2 p = AlignInBox(size, box, c.h, c.v);
        EXPECT_EQ(p, c.want) << int(c.h) << "," << int(c.v) << " -> " << p.x << "," << p.y;
    }
    // Text wider than its box overflows evenly when centred.
    EXPECT_EQ(AlignInBox({120, 10}, box, TextAlign::Center, TextAlign::Start).x, 0);
}

class TextCacheTest : public Text {
protected:
    // Each test gets a fresh backend, so texture counts start at zero. Caches are locals of the
    // test bodies and are destroyed before this member, which they need for releasing their
    // textures.
    OffscreenBackend backend{64, 32};
};

TEST_F(TextCacheTest, UnchangedTextIsRasterisedOnce) {
    TextCache cache(backend, *text);
    // Ten requests over five frames must cost one rasterisation: NewFrame does not drop entries.
    for (int frame = 0; frame < 5; ++frame) {
        cache.NewFrame();
        const CachedText a = cache.Get("Score", 20);
        const CachedText b = cache.Get("Score", 20);
        EXPECT_EQ(a.texture, b.texture);
        EXPECT_NE(a.texture, 0u);
    }
    EXPECT_EQ(cache.Rasterized(), 1u);
    // The size is part of the key, so the same string at 30 gets a second entry and leaves the one
    // at 20 in place.
    const CachedText bigger = cache.Get("Score", 30);
    EXPECT_EQ(cache.Rasterized(), 2u);
    EXPECT_GT(bigger.height, cache.Get("Score", 20).height);
    EXPECT_EQ(backend.TextureCount(), 2);

    // Empty text yields texture 0 and uses no backend texture. Since 0 also means untextured,
    // callers should not draw a quad with it.
    const CachedText empty = cache.Get("", 20);
    EXPECT_EQ(empty.texture, 0u);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(backend.TextureCount(), 2);
}

TEST_F(TextCacheTest, EvictsTheLeastRecentlyUsedButNeverThisFramesText) {
    LogCapture log;
    // A limit of two entries makes the third string force a choice.
    TextCache cache(backend, *text, 2);
    cache.NewFrame();
    const CachedText a = cache.Get("a", 16);
    cache.Get("b", 16);
    cache.NewFrame();
    // Asking for "b" again marks it as used in this frame, which leaves "a" as the only candidate
    // when "c" arrives.
    cache.Get("b", 16);
    cache.Get("c", 16);  // full: "a" is the oldest and not used this frame
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(backend.TextureCount(), 2);
    // UpdateTexture serves as a probe here: it returns false for an id the backend no longer
    // holds.
    EXPECT_FALSE(backend.UpdateTexture(a.texture, Bitmap(1, 1))) << "evicted text gives its texture back";

    // Three strings in one frame with room for two: all stay drawable this frame.
    cache.NewFrame();
    // "d" and "e" can displace "b" and "c" from the previous frame, but "f" finds only strings of
    // this frame, so the cache grows past its limit to three.
    const CachedText d = cache.Get("d", 16), e = cache.Get("e", 16), f = cache.Get("f", 16);
    EXPECT_EQ(cache.Size(), 3u);
    for (TextureId id : {d.texture, e.texture, f.texture}) EXPECT_TRUE(backend.UpdateTexture(id, Bitmap(1, 1)));

    cache.Clear();
    EXPECT_EQ(backend.TextureCount(), 0);
    EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(TextCacheTest, WhiteTextureTakesTheVertexColour) {
    TextCache cache(backend, *text);
    const CachedText label = cache.Get("Hi", 24);
    DrawList list;
    AddRectQuad(list, label.texture, {2, 2, float(label.width), float(label.height)}, {0, 1, 0, 1});
    backend.BeginFrame(Color::Black());
    backend.Draw(list);
    int green = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const Rgba8 p = backend.Target().GetPixel(x, y);
            ASSERT_EQ(p.r, 0);
            ASSERT_EQ(p.b, 0);
            // Counts only fully covered pixels, as edge pixels blend with black to a weaker green.
            // Red and blue stay 0 throughout because white texels times a green vertex colour
            // leave green alone.
            green += p.g == 255;
        }
    EXPECT_GT(green, 20);
}

TEST_F(TextCacheTest, DestroyingTheCacheReleasesItsTextures) {
    {
        TextCache cache(backend, *text);
        cache.Get("one", 12);
        cache.Get("two", 12);
        EXPECT_EQ(backend.TextureCount(), 2);
    }
    // The inner scope has ended, so the destructor alone must have released both textures, without
    // a call to Clear.
    EXPECT_EQ(backend.TextureCount(), 0);
}

}  // namespace
}  // namespace bs
