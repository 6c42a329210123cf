// Checks the painted sprites as the game will load them.
#include <png.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include "tests/engine/content/GeneratedAssets.h"

namespace bs::content {
namespace {

using bs::content::testing::AssetsDir;
namespace fs = std::filesystem;

struct Image {
    int width = 0, height = 0;
    uint8_t colourType = 0, bitDepth = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    int Alpha(int x, int y) const { return At(x, y)[3]; }
    double Luma(int x, int y) const {
        const uint8_t* p = At(x, y);
        return (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
    }
};

// Decodes with libpng and keeps the header's colour type and depth, which the game's loader relies on.
Image Load(const std::string& relative) {
    Image img;
    const fs::path path = AssetsDir() / relative;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 33 || png_sig_cmp(bytes.data(), 0, 8) != 0) return img;
    img.bitDepth = bytes[24];  // IHDR follows the signature: length, type, width, height, depth, colour type
    img.colourType = bytes[25];
    png_image decoder{};
    decoder.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&decoder, bytes.data(), bytes.size())) return img;
    decoder.format = PNG_FORMAT_RGBA;
    img.rgba.resize(PNG_IMAGE_SIZE(decoder));
    if (!png_image_finish_read(&decoder, nullptr, img.rgba.data(), 0, nullptr)) return {};
    img.width = int(decoder.width);
    img.height = int(decoder.height);
    return img;
}

struct Expected {
    const char* path;
    int width, height;
    bool opaque;
};
const std::vector<Expected> SPRITES = {
    {"sprites/backgrounds/NewYork.png", 1920, 1080, true},
    {"sprites/backgrounds/Lava.png", 1920, 1080, true},
    {"sprites/backgrounds/Sea.png", 1920, 1080, true},
    {"sprites/backgrounds/Christmas.png", 1920, 1080, true},
    {"sprites/loading_cover.png", 1920, 1080, true},
    {"sprites/menu_background.png", 1920, 1080, true},
    {"sprites/spot_glow.png", 256, 128, false},
    {"sprites/lock.png", 128, 128, false},
    {"sprites/hand.png", 192, 192, false},
    {"sprites/button_back.png", 160, 160, false},
    {"sprites/button_prev.png", 128, 128, false},
    {"sprites/button_next.png", 128, 128, false},
    {"sprites/dot_on.png", 48, 48, false},
    {"sprites/dot_off.png", 48, 48, false},
    {"sprites/panel_frame.png", 512, 320, false},
    {"sprites/carousel_strip.png", 1920, 300, false},
    {"sprites/stage_platform.png", 300, 120, false},
};

TEST(GeneratedSprites, AreRgbaPngsOfTheRightSize) {
    for (const auto& e : SPRITES) {
        SCOPED_TRACE(e.path);
        Image img = Load(e.path);
        ASSERT_FALSE(img.rgba.empty()) << "missing or unreadable";
        EXPECT_EQ(img.width, e.width);
        EXPECT_EQ(img.height, e.height);
        EXPECT_EQ(img.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
        EXPECT_EQ(img.bitDepth, 8);
        int minAlpha = 255, maxAlpha = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                minAlpha = std::min(minAlpha, img.Alpha(x, y));
                maxAlpha = std::max(maxAlpha, img.Alpha(x, y));
            }
        if (e.opaque) {
            EXPECT_EQ(minAlpha, 255) << "full-screen pictures must cover the screen";
        } else {
            // Interface pieces sit on top of the scene: clear around them, something drawn inside.
            EXPECT_EQ(img.Alpha(0, 0), 0);
            EXPECT_EQ(img.Alpha(img.width - 1, 0), 0);
            EXPECT_GT(maxAlpha, 100);
        }
    }
}

TEST(GeneratedSprites, BackgroundsStaySmall) {
    for (const char* name : {"NewYork", "Lava", "Sea", "Christmas"}) {
        fs::path path = AssetsDir() / "sprites" / "backgrounds" / (std::string(name) + ".png");
        ASSERT_TRUE(fs::exists(path)) << name;
        EXPECT_LT(fs::file_size(path), 300u * 1024u) << name;
    }
}

// Share of pixels whose brightness jumps against the right or lower neighbour: a measure of detail.
double EdgeShare(const Image& img, int x0, int y0, int x1, int y1) {
    size_t edges = 0, total = 0;
    for (int y = y0; y + 1 < y1; ++y)
        for (int x = x0; x + 1 < x1; ++x) {
            double l = img.Luma(x, y);
            if (std::abs(l - img.Luma(x + 1, y)) > 0.08 || std::abs(l - img.Luma(x, y + 1)) > 0.08) ++edges;
            ++total;
        }
    return total ? double(edges) / double(total) : 0;
}

struct Mean {
    double r = 0, g = 0, b = 0;
};
Mean MeanColour(const Image& img, int x0, int y0, int x1, int y1) {
    Mean m;
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = img.At(x, y);
            m.r += p[0];
            m.g += p[1];
            m.b += p[2];
            ++n;
        }
    m.r /= 255.0 * double(n);
    m.g /= 255.0 * double(n);
    m.b /= 255.0 * double(n);
    return m;
}

TEST(GeneratedSprites, BackgroundsLeaveTheLowerThirdCalm) {
    // The musicians stand and the carousel drifts in the lower third: across its middle, hardly a pixel
    // may differ sharply from its neighbours (a busy floor would swallow the characters).
    for (const char* name : {"NewYork", "Lava", "Sea", "Christmas"}) {
        Image img = Load(std::string("sprites/backgrounds/") + name + ".png");
        ASSERT_EQ(img.width, 1920) << name;
        double lower = EdgeShare(img, 300, 760, 1620, 1080);
        EXPECT_LT(lower, 0.01) << name;
    }
}

TEST(GeneratedSprites, EachPlaceHasItsColours) {
    // Catches a background painted under another's name: the sea is blue, lava red and dark, the
    // Christmas snow bright, the New York stage floor warm wood.
    struct Case {
        const char* name;
        std::function<bool(Mean upper, Mean lower)> looksRight;
    };
    const std::vector<Case> cases = {
        {"Sea", [](Mean u, Mean) { return u.b > u.r + 0.3 && u.b > u.g; }},
        {"Lava", [](Mean u, Mean l) { return u.r > u.b + 0.1 && l.r + l.g + l.b < 0.75; }},
        {"Christmas", [](Mean u, Mean l) { return l.r > 0.8 && l.g > 0.8 && l.b > 0.85 && u.b > u.r; }},
        {"NewYork", [](Mean, Mean l) { return l.r > l.g && l.g > l.b && l.r > 0.3; }},
    };
    for (const auto& c : cases) {
        Image img = Load(std::string("sprites/backgrounds/") + c.name + ".png");
        ASSERT_EQ(img.height, 1080) << c.name;
        EXPECT_TRUE(c.looksRight(MeanColour(img, 0, 0, 1920, 700), MeanColour(img, 300, 780, 1620, 1080))) << c.name;
    }
}

TEST(GeneratedSprites, SpotGlowFadesSmoothlyFromItsCentre) {
    Image img = Load("sprites/spot_glow.png");
    ASSERT_EQ(img.width, 256);
    EXPECT_GE(img.Alpha(128, 64), 250);
    const uint8_t* centre = img.At(128, 64);
    EXPECT_GE(std::min({centre[0], centre[1], centre[2]}), 250) << "the glow is white";
    // Along both axes the alpha only falls, reaching nothing at the rim.
    for (int x = 129; x < 256; ++x) EXPECT_LE(img.Alpha(x, 64), img.Alpha(x - 1, 64)) << x;
    for (int y = 65; y < 128; ++y) EXPECT_LE(img.Alpha(128, y), img.Alpha(128, y - 1)) << y;
    EXPECT_LE(img.Alpha(255, 64), 2);
    EXPECT_LE(img.Alpha(128, 127), 2);
    // Soft, not a hard disc: halfway out it is partly transparent.
    EXPECT_GT(img.Alpha(192, 64), 60);
    EXPECT_LT(img.Alpha(192, 64), 230);
}

TEST(GeneratedSprites, FramesAndStripsLetTheSceneShowThrough) {
    Image frame = Load("sprites/panel_frame.png");
    ASSERT_EQ(frame.width, 512);
    EXPECT_EQ(frame.Alpha(256, 160), 0) << "the panel frame's middle is open";
    EXPECT_EQ(frame.Alpha(256, 16), 255) << "its border is solid";
    EXPECT_EQ(frame.Alpha(16, 160), 255);

    Image strip = Load("sprites/carousel_strip.png");
    ASSERT_EQ(strip.height, 300);
    EXPECT_EQ(strip.Alpha(960, 0), 0);
    EXPECT_EQ(strip.Alpha(960, 299), 0);
    EXPECT_GT(strip.Alpha(960, 150), 60);
    EXPECT_LT(strip.Alpha(960, 150), 180) << "translucent, not a wall";
}

TEST(GeneratedSprites, ButtonsAreSolidInTheMiddleAndPointTheRightWay) {
    for (const char* name : {"sprites/button_back.png", "sprites/button_prev.png", "sprites/button_next.png", "sprites/dot_on.png"}) {
        Image img = Load(name);
        ASSERT_GT(img.width, 0) << name;
        EXPECT_EQ(img.Alpha(img.width / 2, img.height / 2), 255) << name;
    }
    // Prev and next mirror each other: the white chevron's tip is on the side it points to.
    auto whiteCentroidX = [](const Image& img) {
        double sum = 0, n = 0;
        for (int y = 30; y < img.height - 30; ++y)
            for (int x = 20; x < img.width - 20; ++x) {
                const uint8_t* p = img.At(x, y);
                if (p[0] > 240 && p[1] > 240 && p[2] > 240) {
                    sum += x;
                    ++n;
                }
            }
        return n > 0 ? sum / n : -1.0;
    };
    Image prev = Load("sprites/button_prev.png"), next = Load("sprites/button_next.png");
    ASSERT_GT(prev.width, 0);
    ASSERT_GT(next.width, 0);
    EXPECT_LT(whiteCentroidX(prev), prev.width / 2.0);
    EXPECT_GT(whiteCentroidX(next), next.width / 2.0);
}

}  // namespace
}  // namespace bs::content
