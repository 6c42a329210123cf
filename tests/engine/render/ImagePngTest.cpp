/*
 * Exercises PNG encoding and decoding of Bitmap, both in memory and through files. Good pictures
 * must survive a round trip, and damaged ones must come back as an error whose message starts with
 * the name given by the caller. The tests on files share a fixture that gives each test its own
 * scratch directory. The damage tests start from a valid encoding, alter bytes at fixed chunk
 * offsets and, where a later check is the target, repair the header checksum so that decoding gets
 * that far.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Bitmap.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

class ImagePng : public ::testing::Test {
protected:
    // The directory is named after the running test, so tests of this fixture don't see each
    // other's files. Clearing it first drops what an aborted run left behind, which would upset
    // tests that count entries or expect a file to be absent.
    ImagePng() {
        dir = fs::temp_directory_path() /
              ("bs_png_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ImagePng() override { fs::remove_all(dir); }

    static std::vector<uint8_t> Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The stream closes when it goes out of scope, so the bytes are in the file by the time the
    // caller goes on.
    static void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    fs::path dir;
};

TEST_F(ImagePng, RoundTripKeepsEveryPixelIncludingTranslucentOnes) {
    const Bitmap original = test::Pattern(37, 23);
    std::string error;
    const std::vector<uint8_t> bytes = original.EncodePng(&error);
    ASSERT_FALSE(bytes.empty()) << error;
    BitmapResult decoded = Bitmap::LoadPngFromMemory(bytes);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_TRUE((*decoded) == original);

    const fs::path file = dir / "pattern.png";
    ASSERT_TRUE(original.SavePng(file.string(), &error)) << error;
    BitmapResult loaded = Bitmap::LoadPng(file.string());
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_TRUE((*loaded) == original);
}

TEST_F(ImagePng, SaveReplacesTheOldFileAndLeavesNoTemporaryBehind) {
    const fs::path file = dir / "shot.png";
    // These three bytes are no PNG, so the load below can succeed only if the save really replaced
    // them.
    Write(file, {'o', 'l', 'd'});
    const Bitmap img(3, 2, {10, 20, 30, 255});
    ASSERT_TRUE(img.SavePng(file.string()));
    BitmapResult loaded = Bitmap::LoadPng(file.string());
    ASSERT_TRUE(loaded) << loaded.error().message;
    // The extra parentheses stop the preprocessor from splitting the braced value into macro
    // arguments at its commas.
    EXPECT_EQ(loaded->GetPixel(2, 1), (Rgba8{10, 20, 30, 255}));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(ImagePng, SaveAndLoadFailuresNameThePath) {
    // The parent directories are never created, so the same path fails for saving here and for
    // loading below.
    const std::string missingDir = (dir / "no" / "such" / "x.png").string();
    std::string error;
    EXPECT_FALSE(Bitmap(2, 2).SavePng(missingDir, &error));
    EXPECT_NE(error.find(missingDir), std::string::npos) << error;
    // A default-constructed bitmap must be refused without leaving a file at the target path.
    EXPECT_FALSE(Bitmap().SavePng((dir / "empty.png").string(), &error));
    EXPECT_FALSE(fs::exists(dir / "empty.png"));

    BitmapResult r = Bitmap::LoadPng(missingDir);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error().message.find(missingDir), std::string::npos) << r.error().message;
}

// Other colour types arrive as RGBA: grey spreads over r, g, b; a missing alpha reads as opaque.
TEST_F(ImagePng, OtherColourTypesDecodeToRgba) {
    struct Case {
        const char* name;
        png_uint_32 format;
        std::vector<uint8_t> samples;  // 2 x 1 pixels in that format
        Rgba8 first, second;
    };
    // Samples are in the order of the named format: the bgra bytes 3, 2, 1, 255 must come back as
    // r 1, g 2, b 3, a 255.
    const Case cases[] = {
        {"grey", PNG_FORMAT_GRAY, {0, 200}, {0, 0, 0, 255}, {200, 200, 200, 255}},
        {"grey+alpha", PNG_FORMAT_GA, {90, 255, 180, 0}, {90, 90, 90, 255}, {0, 0, 0, 0}},
        {"rgb", PNG_FORMAT_RGB, {1, 2, 3, 250, 128, 7}, {1, 2, 3, 255}, {250, 128, 7, 255}},
        {"bgra", PNG_FORMAT_BGRA, {3, 2, 1, 255, 9, 8, 7, 100}, {1, 2, 3, 255}, {7, 8, 9, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        png_image png;
        // libpng's simplified API requires a zeroed struct with the version set before the first
        // call.
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        png.width = 2;
        png.height = 1;
        png.format = c.format;
        png_alloc_size_t size = 0;
        // With a null buffer libpng only reports the size needed; the second call then writes into
        // a buffer of that size. A row stride of 0 means tightly packed rows.
        ASSERT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, c.samples.data(), 0, nullptr));
        std::vector<uint8_t> bytes(size);
        ASSERT_TRUE(png_image_write_to_memory(&png, bytes.data(), &size, 0, c.samples.data(), 0, nullptr));
        BitmapResult r = Bitmap::LoadPngFromMemory(bytes);
        ASSERT_TRUE(r) << r.error().message;
        ASSERT_EQ(r->Width(), 2);
        EXPECT_EQ(r->GetPixel(0, 0), c.first);
        // Fully transparent pixels carry no colour worth comparing.
        if (c.second.a == 0)
            EXPECT_EQ(r->GetPixel(1, 0).a, 0);
        else
            EXPECT_EQ(r->GetPixel(1, 0), c.second);
    }
}

uint32_t Crc32(const uint8_t* data, size_t n) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // The subtraction turns the low bit into a mask: 1 gives all ones and applies the
        // polynomial, 0 gives zero and leaves just the shift.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Overwrites four bytes, most significant first, as PNG stores integers: 43 becomes 0, 0, 0, 43.
// The vector must already reach at + 4.
void PutBe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}

TEST_F(ImagePng, CorruptDataFailsWithAReasonInsteadOfCrashing) {
    const std::vector<uint8_t> good = test::Pattern(16, 16).EncodePng();
    // Guards the fixed offsets below, the highest of which is 59, against a picture that encodes
    // too small.
    ASSERT_GT(good.size(), 100u);
    // Layout: 8-byte signature, then IHDR (length 4, type 4, 13 data, crc 4) at 8..32, then more chunks.
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Offset 29 is the first byte of the header CRC (8 + 4 + 4 + 13). The end chunk takes the last
    // 12 bytes, so size - 13 is the final CRC byte of the chunk before it.
    const Case cases[] = {
        {"empty", {}},
        {"shorter than a signature", {0x89, 'P', 'N', 'G'}},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"cut after the header", std::vector<uint8_t>(good.begin(), good.begin() + 33)},
        {"cut inside the image data", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"bad header CRC", with([](auto& b) { b[29] ^= 0x55; })},
        {"bad image data CRC", with([&](auto& b) { b[good.size() - 13] ^= 0x55; })},
        {"flipped image data", with([&](auto& b) { for (size_t i = 45; i < 60; ++i) b[i] ^= 0xa5; })},
        {"garbage", std::vector<uint8_t>(300, 0x5a)},
        {"signature then garbage", with([](auto& b) { for (size_t i = 8; i < b.size(); ++i) b[i] = uint8_t(i * 7); })},
        {"huge claimed size",
         with([](auto& b) {
             PutBe32(b, 16, 1u << 30);  // width
             PutBe32(b, 20, 1u << 30);  // height
             // A chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from
             // offset 12. Without the new value the file would fail for its checksum, not its
             // size.
             PutBe32(b, 29, Crc32(&b[12], 17));
         })},
        {"zero width", with([](auto& b) {
             PutBe32(b, 16, 0);
             PutBe32(b, 29, Crc32(&b[12], 17));
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapResult r = Bitmap::LoadPngFromMemory(c.bytes, "sprite.png");
        EXPECT_FALSE(r);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(r.error().message.rfind("sprite.png: ", 0), 0u) << r.error().message;
        EXPECT_GT(r.error().message.size(), std::string("sprite.png: ").size());
        EXPECT_EQ(r.error().source, "sprite.png");
    }
}

TEST_F(ImagePng, AChunkClaimingMoreThanTheFileHoldsIsRefusedBeforeItIsAllocated) {
    // libpng would allocate the claimed length first (2 GiB for a 90-byte file): refused by name instead.
    const std::vector<uint8_t> good = test::Pattern(16, 16).EncodePng();
    // Builds a file whose last chunk header states a length of the caller's choosing, whatever
    // really follows it.
    auto claiming = [&](const char* type, uint32_t length, bool afterTheImage) {
        // The whole picture less its end chunk, or only its header; then the chunk and 46 bytes of it.
        std::vector<uint8_t> b(good.begin(), afterTheImage ? good.end() - 12 : good.begin() + 33);
        size_t at = b.size();
        b.resize(at + 8);
        PutBe32(b, at, length);
        std::memcpy(&b[at + 4], type, 4);
        // The explicit NUL ends the keyword of a text chunk; 5 + 1 + 40 gives the 46 bytes.
        for (char c : std::string("Title") + '\0' + std::string(40, 'x')) b.push_back(uint8_t(c));
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string message;  // empty: the picture loads
    };
    // The 46 bytes must hold the data and a 4-byte CRC, so 42 is the largest claim that fits and
    // 43 is the first to fail. A type that isn't printable is left out of the message.
    const Case cases[] = {
        {"text chunk claiming 2 GiB", claiming("tEXt", 0x7fffffff, false),
         "banner.png: corrupt PNG (chunk 'tEXt' claims 2147483647 bytes, more than the file holds)"},
        {"unnamed chunk one byte past the end", claiming("\x01\x02\x03\x04", 43, false),
         "banner.png: corrupt PNG (a chunk claims 43 bytes, more than the file holds)"},
        // The reader stops with the image data: what follows it is never read, so never refused.
        {"cut chunk after the image", claiming("tEXt", 0x7fffffff, true), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapResult r = Bitmap::LoadPngFromMemory(c.bytes, "banner.png");
        if (c.message.empty()) {
            ASSERT_TRUE(r) << r.error().message;
            EXPECT_EQ(r->Width(), 16);
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().message, c.message);
        }
    }
}

}  // namespace
}  // namespace bs
