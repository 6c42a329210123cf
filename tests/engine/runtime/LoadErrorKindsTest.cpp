// Every loader gives the one Result<T>, and a caller can branch on what went wrong: a missing file is
// I/O, a cut-short one is format, an encoding the game does not read is unsupported. One table over the
// loaders; each row writes a good file, then breaks it in each of those ways.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

#include "engine/audio/ClipLoader.h"
#include "engine/content/Melody.h"
#include "engine/content/Midi.h"
#include "engine/content/WavFile.h"
#include "engine/io/Resources.h"
#include "engine/io/ScenePlan.h"
#include "engine/render/Bitmap.h"
#include "engine/rig/RigData.h"
#include "engine/rig/RigParser.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/ui/Sprite.h"
#include "tests/engine/io/IoTestUtil.h"

namespace bs {
namespace {

using test::TempDir;

template <class T>
std::optional<Error> ErrorOf(const Result<T>& r) {
    if (r) return std::nullopt;
    return r.error();
}

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG whose header claims a picture wider than any the game takes (the CRC kept right).
std::string HugePng() {
    std::vector<uint8_t> png = Bitmap(4, 4).EncodePng();
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + size_t(i)] = uint8_t(v >> (8 * (3 - i)));
    };
    put(16, 40000);  // IHDR width, after the signature, the chunk length and "IHDR"
    put(20, 40000);
    put(29, Crc32(png.data() + 12, 17));
    return Text(png);
}

std::string Wav(int channels, uint16_t codeAt20 = 1) {
    std::vector<uint8_t> wav = content::EncodeWav(std::vector<float>(size_t(480 * channels), 0.25f), channels, 48000,
                                                  content::WavSampleFormat::Pcm16);
    wav[20] = uint8_t(codeAt20);
    return Text(wav);
}

const char* RIG = R"({"name": "Tester", "bones": [{"name": "body"}], "slots": [], "animations": []})";

struct LoaderCase {
    const char* loader;
    std::function<std::optional<Error>(const std::string& path)> load;
    std::string good;
    std::optional<std::string> unsupported;  // a sound file in an encoding the loader does not read
    const char* unsupportedReason;
};

std::vector<LoaderCase> Loaders() {
    content::Melody melody{"Tuba", 120, {{0, 0.5, 36}, {0.5, 0.5, 40}}};
    std::string midiSmpte = Text(content::EncodeMidi(melody));
    midiSmpte[12] = char(0xE7);
    return {
        {"clip", [](const std::string& p) { return ErrorOf(LoadClip(p)); }, Wav(2), Wav(2, 2),
         "unsupported sample format code 2"},
        {"bitmap", [](const std::string& p) { return ErrorOf(Bitmap::LoadPng(p)); }, Text(Bitmap(4, 4).EncodePng()),
         HugePng(), "image too large"},
        {"rig", [](const std::string& p) { return ErrorOf(LoadRigFile(p)); }, RIG, std::nullopt, ""},
        {"melody", [](const std::string& p) { return ErrorOf(content::ReadMelodyJson(p)); },
         content::MelodyToJson(melody), std::nullopt, ""},
        {"midi", [](const std::string& p) { return ErrorOf(content::ReadMidi(p)); }, Text(content::EncodeMidi(melody)),
         midiSmpte, "SMPTE"},
        {"wav", [](const std::string& p) { return ErrorOf(content::ReadWav(p)); }, Wav(1), Wav(2), "expected mono"},
        {"scene",
         [](const std::string& p) {
             return ErrorOf(detail::LoadSceneFile("scenes/Kinds.json", p, detail::FileKind::Scene));
         },
         R"({"scene": "Kinds", "nodes": []})", std::nullopt, ""},
    };
}

TEST(LoadErrorKinds, CallersCanTellAMissingFileFromABrokenOneFromAnUnsupportedOne) {
    TempDir dir;
    for (const LoaderCase& c : Loaders()) {
        SCOPED_TRACE(c.loader);
        const std::string good = dir.Write(std::string(c.loader) + "/good.bin", c.good);
        EXPECT_EQ(c.load(good), std::nullopt) << c.load(good)->message;

        const std::string missing = dir / (std::string(c.loader) + "/missing.bin");
        std::optional<Error> e = c.load(missing);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->kind, ErrorKind::Io) << e->message;
        EXPECT_NE(e->message.find(missing), std::string::npos) << e->message;

        const std::string folder = dir / c.loader;
        e = c.load(folder);
        ASSERT_TRUE(e) << "a folder is not a file";
        EXPECT_EQ(e->kind, ErrorKind::Io) << e->message;

        const std::string cut = dir.Write(std::string(c.loader) + "/cut.bin", c.good.substr(0, c.good.size() * 2 / 3));
        e = c.load(cut);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->kind, ErrorKind::Format) << e->message;
        // Named as the loader was given it (the scene compiler by its asset path).
        EXPECT_FALSE(e->source.empty());
        EXPECT_EQ(e->message.rfind(e->source + ": ", 0), 0u) << e->message;

        if (c.unsupported) {
            const std::string odd = dir.Write(std::string(c.loader) + "/odd.bin", *c.unsupported);
            e = c.load(odd);
            ASSERT_TRUE(e);
            EXPECT_EQ(e->kind, ErrorKind::Unsupported) << e->message;
            EXPECT_NE(e->message.find(c.unsupportedReason), std::string::npos) << e->message;
        }
    }
}

// Through the engine's asset cache (the way a scene's rigs and sounds load) a broken file fails with
// the loader's own message, the same one the loader gives when called directly.
TEST(LoadErrorKinds, TheAssetCacheFailsWithTheLoadersOwnMessage) {
    RegisterEngineTypes();
    TempDir dir;
    const std::vector<std::string> roots = Resources::Roots();
    Resources::SetRoots({dir.Path()});
    const std::string rig = dir.Write("rigs/Broken.json", std::string(RIG).substr(0, 30));
    const std::string clip = dir.Write("audio/Broken.wav", Wav(2).substr(0, 30));
    const std::string png = dir.Write("sprites/Broken.png", Text(Bitmap(4, 4).EncodePng()).substr(0, 30));
    Result<std::shared_ptr<const Sprite>> sprite = Sprite::Read(png, "sprites/Broken.png");
    ASSERT_FALSE(sprite);
    EXPECT_EQ(sprite.error().kind, ErrorKind::Format) << sprite.error().message;
    EXPECT_EQ(Sprite::Read(dir / "sprites/Absent.png", "sprites/Absent.png").error().kind, ErrorKind::Io);
    struct Case {
        std::type_index type;
        const char* asset;
        std::string direct;
    } cases[] = {
        {typeid(RigData), "rigs/Broken.json", LoadRigFile(rig).error().message},
        {typeid(AudioClip), "audio/Broken.wav", LoadClip(clip).error().message},
        {typeid(Sprite), "sprites/Broken.png", sprite.error().message},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Resources::TryLoad(c.type, c.asset, error), nullptr) << c.asset;
        EXPECT_EQ(error, "asset '" + std::string(c.asset) + "' could not be loaded: " + c.direct);
    }
    Resources::SetRoots(roots);
}

TEST(LoadErrorKinds, ResultHasTheShapeOfExpected) {
    Result<int> ok = 4;
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(*ok, 4);
    EXPECT_EQ(ok.and_then([](int v) -> Result<int> { return v * 2; }).value(), 8);
    Result<int> bad = Error::In(ErrorKind::Format, "a.json", "no \"notes\"", "/notes");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, "a.json: no \"notes\"");
    EXPECT_EQ(bad.error().reason, "no \"notes\"");
    EXPECT_EQ(bad.error().location, "/notes");
    EXPECT_EQ(bad.value_or(-1), -1);
    bool called = false;
    Result<int> passed = bad.and_then([&](int v) -> Result<int> {
        called = true;
        return v;
    });
    EXPECT_FALSE(called) << "an error skips the next step";
    EXPECT_EQ(passed.error().kind, ErrorKind::Format);
    EXPECT_THROW(OrThrow(std::move(bad)), std::runtime_error);
}

}  // namespace
}  // namespace bs
