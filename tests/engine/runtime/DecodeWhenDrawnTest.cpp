#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Bitmap.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/ui/Sprite.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

// A headless run keeps a picture as its file's bytes once it has been checked, and decodes it again
// when first drawn: the same pixels, and a damaged file still refused at load.
TEST(DecodeWhenDrawnTest, APictureWaitsAsItsFileAndDecodesToTheSamePixels) {
    RegisterEngineTypes();
    const fs::path dir = fs::temp_directory_path() / ("bs-decode-when-drawn-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Bitmap picture(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) picture.SetPixel(x, y, {uint8_t(x * 4), uint8_t(y * 8), 99, uint8_t(255 - x)});
    ASSERT_TRUE(picture.SavePng((dir / "p.png").string()));
    std::ofstream(dir / "bad.png", std::ios::binary) << "\x89PNG\r\n\x1a\n not really";

    struct Case {
        bool later;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.later ? "decoded when drawn" : "decoded at load");
        Sprite::SetDecodeWhenDrawn(c.later);
        auto sprite = Sprite::Read((dir / "p.png").string(), c.later ? "later/p.png" : "now/p.png");
        ASSERT_TRUE(sprite) << sprite.error().message;
        EXPECT_EQ((*sprite)->PixelsEncoded(), c.later);
        EXPECT_EQ((*sprite)->Width(), 64);
        EXPECT_EQ((*sprite)->Height(), 32);
        EXPECT_EQ((*sprite)->Pixels(), picture.Pixels());
        EXPECT_FALSE((*sprite)->PixelsEncoded()) << "decoded once, kept";
        EXPECT_FALSE(Sprite::Read((dir / "bad.png").string(), c.later ? "later/bad.png" : "now/bad.png"))
            << "a damaged file is refused at load either way";
    }
    Sprite::SetDecodeWhenDrawn(false);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace bs
