/*
 * Covers the ways a sprite is made: read from an image file through the installed decoder, built
 * from raw pixels, or parsed from a shape path. It also checks how an Image component takes its
 * size from a sprite. The loading tests write tiny files to a temporary directory and decode them
 * with a fake decoder. That decoder is shared state set on Sprite itself, so the fixture installs
 * it before a test and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

// Stands in for the renderer's PNG decoder: "IMG" w h, then w * h RGBA pixels.
class SpriteLoadTest : public ::testing::Test {
protected:
    // The decoder lambda holds this fixture's address to count its calls, so the destructor has to
    // uninstall it before the fixture goes away.
    SpriteLoadTest() {
        dir = fs::temp_directory_path() /
              ("bs_sprite_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        Sprite::SetPngDecoder([this](std::span<const uint8_t> bytes, DecodedImage& out, std::string& error) {
            ++decodes;
            // Only the five header bytes are checked. A pixel count that disagrees with the size
            // passes through, so the short pixels case gets as far as the check in Sprite::Load.
            if (bytes.size() < 5 || bytes[0] != 'I' || bytes[1] != 'M' || bytes[2] != 'G') {
                error = "not an image";
                return false;
            }
            out.width = bytes[3];
            out.height = bytes[4];
            out.rgba.assign(bytes.begin() + 5, bytes.end());
            return true;
        });
    }
    ~SpriteLoadTest() override {
        Sprite::SetPngDecoder(nullptr);
        fs::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        fs::path p = dir / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // Inside this fixture the name hides the Image component. Image(3, 2) gives 3 tag bytes, 2
    // size bytes and 3 * 2 * 4 = 24 pixel bytes.
    static std::string Image(int w, int h, char fill = 'x') {
        return std::string("IMG") + char(w) + char(h) + std::string(size_t(w) * h * 4, fill);
    }
    fs::path dir;
    int decodes = 0;
};

TEST_F(SpriteLoadTest, LoadsThroughTheInstalledDecoderAndSharesOneCopy) {
    std::string path = Write("star.png", Image(3, 2, 'z'));
    std::string error;
    auto a = Sprite::Load(path, "art/star.png", error);
    ASSERT_NE(a, nullptr) << error;
    EXPECT_EQ(a->AssetPath(), "art/star.png");
    EXPECT_EQ(a->Width(), 3);
    EXPECT_EQ(a->Height(), 2);
    ASSERT_EQ(a->Pixels().size(), 24u);
    EXPECT_EQ(a->Pixels()[23], 'z');
    EXPECT_FALSE(a->IsShape());

    auto b = Sprite::Load(path, "art/star.png", error);
    EXPECT_EQ(a, b);
    EXPECT_EQ(decodes, 1);
    uint64_t firstId = a->Id();
    // Both handles must go before the reload, because a sprite is shared only while somebody holds
    // it. The id is copied out first for the same reason.
    a.reset();
    b.reset();
    auto c = Sprite::Load(path, "art/star.png", error);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(decodes, 2) << "nobody held it: read again";
    EXPECT_NE(c->Id(), firstId);
}

TEST_F(SpriteLoadTest, FailuresSayWhy) {
    struct Case {
        const char* what;
        std::string file;  // empty: no such file
        bool decoder;
        const char* reason;
    };
    // Image(2, 2) is 21 bytes; cut to 12 it keeps the header and 7 of its 16 pixel bytes. The case
    // without a decoder must stay last, because nothing puts the decoder back.
    const Case cases[] = {
        {"missing file", "", true, "cannot open"},
        {"decoder refuses", "GIF89a", true, "not an image"},
        {"short pixels", Image(2, 2).substr(0, 12), true, "inconsistent size"},
        {"no decoder", Image(1, 1), false, "no image decoder"},
    };
    for (const Case& c : cases) {
        std::string path = c.file.empty() ? (dir / "absent.png").string() : Write("bad.png", c.file);
        if (!c.decoder) Sprite::SetPngDecoder(nullptr);
        std::string error;
        EXPECT_EQ(Sprite::Load(path, std::string("bad/") + c.what, error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // The overload without an error argument logs the failure under the asset path instead.
    LogCapture capture;
    EXPECT_EQ(Sprite::Load(Write("ok.png", Image(1, 1)), "art/absent.png"), nullptr) << "still no decoder";
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "art/absent.png"));
}

TEST(SpriteTest, FromPixelsChecksTheSize) {
    // Four RGBA pixels need 16 bytes, so 15 is one short. In the second call no bytes do match a
    // width of 0, so it is the width itself that is refused.
    EXPECT_THROW(Sprite::FromPixels("x", 2, 2, std::vector<uint8_t>(15)), std::invalid_argument);
    EXPECT_THROW(Sprite::FromPixels("x", 0, 2, {}), std::invalid_argument);
    auto s = Sprite::FromPixels("x", 2, 2, std::vector<uint8_t>(16, 1));
    EXPECT_EQ(s->Width(), 2);
}

TEST(SpriteTest, ShapePathsNameShapeSprites) {
    struct Case {
        const char* path;
        bool valid;
        ShapeKind kind;
        int w, h;
        float radius;
    };
    // A shape without a size gets 100x100, only the rounded rectangle takes a radius, and the
    // prefix counts only at the start of the path.
    const Case cases[] = {
        {"shape:ellipse", true, ShapeKind::Ellipse, 100, 100, 0},
        {"shape:rect:64x32", true, ShapeKind::Rect, 64, 32, 0},
        {"shape:roundedrect:200x80:16", true, ShapeKind::RoundedRect, 200, 80, 16},
        {"shape:star", false, {}, 0, 0, 0},
        {"shape:rect:64", false, {}, 0, 0, 0},
        {"shape:rect:0x5", false, {}, 0, 0, 0},
        {"shape:ellipse:10x10:3", false, {}, 0, 0, 0},
        {"shape:roundedrect:10x10:1:2", false, {}, 0, 0, 0},
        {"art/shape:rect.png", false, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto s = Sprite::ParseShapePath(c.path);
        ASSERT_EQ(s != nullptr, c.valid) << c.path;
        if (!s) continue;
        EXPECT_TRUE(s->IsShape());
        EXPECT_TRUE(s->Pixels().empty());
        EXPECT_EQ(s->Kind(), c.kind) << c.path;
        EXPECT_EQ(s->Width(), c.w) << c.path;
        EXPECT_EQ(s->Height(), c.h) << c.path;
        EXPECT_FLOAT_EQ(s->CornerRadius(), c.radius) << c.path;
        // What a dump writes reads back as the same shape.
        auto again = Sprite::ParseShapePath(s->AssetPath());
        ASSERT_NE(again, nullptr) << s->AssetPath();
        EXPECT_EQ(again->AssetPath(), s->AssetPath());
    }
    std::string error;
    EXPECT_NE(Sprite::Load("", "shape:ellipse", error), nullptr) << "shapes need no file or decoder";
}

class ImageSizeTest : public test::UiFixture {};

TEST_F(ImageSizeTest, NativeSizeIsTheSpritePixelSizeEvenWithStretchedAnchors) {
    Image* img = AddImage("img", nullptr, {}, {10, 10});
    img->GetNode()->SetAnchorMin({0, 0.5f});
    img->GetNode()->SetAnchorMax({1, 0.5f});
    img->sprite = Sprite::FromPixels("p", 64, 32, std::vector<uint8_t>(64 * 32 * 4));
    img->SetNativeSize();
    EXPECT_EQ(img->GetNode()->GetRect().size(), (Vector2{64, 32}));
    img->sprite.reset();
    img->SetNativeSize();
    EXPECT_EQ(img->GetNode()->GetRect().size(), (Vector2{64, 32})) << "no sprite: left as it is";
}

}  // namespace
}  // namespace bs
