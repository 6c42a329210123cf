// The browser build ships the loops as Ogg Vorbis: decoded, each must be the WAV's loop frame for frame,
// and a band on a real stage must play from them exactly in step with the WAV band.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/ClipLoaderWeb.h"
#include "engine/content/Instruments.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Resources.h"
#include "engine/runtime/EngineSetup.h"
#include "tests/game/stage/RealStage.h"
#include "tools/ogg/OggAssets.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

constexpr int RATE = 48000;

// The lag (within ±range) at which b lines up best with a over [from, from + length).
int BestLag(const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t length, int range) {
    int best = 0;
    double bestSum = -1e300;
    for (int lag = -range; lag <= range; ++lag) {
        double sum = 0;
        for (size_t i = from; i < from + length; ++i) {
            const int64_t j = int64_t(i) + lag;
            if (j >= 0 && j < int64_t(b.size())) sum += double(a[i]) * double(b[size_t(j)]);
        }
        if (sum > bestSum) {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

// The energy of the second difference (what a click is made of) over 64 frames around frame `at` of a
// loop, wrapping round its end.
double ClickEnergy(const std::vector<float>& x, int64_t at) {
    const int64_t n = int64_t(x.size());
    auto s = [&](int64_t i) { return double(x[size_t(((i % n) + n) % n)]); };
    double sum = 0;
    for (int64_t i = at - 32; i < at + 32; ++i) {
        const double d = s(i + 1) - 2 * s(i) + s(i - 1);
        sum += d * d;
    }
    return sum;
}

double Rms(const std::vector<float>& a, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(a[i]) * double(a[i]);
    return std::sqrt(sum / double(std::max<size_t>(1, to - from)));
}

class OggLoopsTest : public test::RealStage {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bs-ogg-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        oggRoot = pattern;
        // Only the loops, on four workers: about a second.
        const ogg::ConversionReport r = ogg::ConvertAssets(WavRoot(), oggRoot, ogg::VorbisOptions{}, 4, "audio/loops");
        ASSERT_EQ(r.sounds, content::INSTRUMENT_NAMES.size());
        ASSERT_LT(r.oggBytes * 5, r.wavBytes) << "the point of it: a fraction of the size";
    }
    void TearDown() override {
        Resources::UseDefaultRoots();
        std::error_code ec;
        fs::remove_all(oggRoot, ec);
    }
    static fs::path WavRoot() { return BS_SOUNDS_DIR; }

    // The stage's band: a musician on every spot, then `seconds` of the mix from a fixed frame on.
    std::vector<float> RecordBand(const std::string& stage, double seconds) {
        LoadStage(stage);
        for (DragNDropSpot* spot : spots) {
            CharacterBase* c = nullptr;
            for (CharacterBase* candidate : OnScreenInRow(150))
                if (!c && !candidate->IsLocked()) c = candidate;
            if (!c) {
                ADD_FAILURE() << "no musician left to place";
                return {};
            }
            DropOnSpot(c, spot);
            StepSeconds(0.5f);
            EXPECT_EQ(spot->Character(), c);
        }
        auto& audio = engine->Service<AudioSystem>();
        audio.StartRecordingToMemory();
        while (double(audio.Recording().size() / 2) < seconds * RATE) Step();
        std::vector<float> mix = audio.TakeRecording();
        mix.resize(size_t(seconds * RATE) * 2);
        return mix;
    }
    // A fresh engine playing from the given roots (the Ogg loops stand in for the WAVs named by the scene).
    void UseRoots(std::vector<std::string> roots) {
        if (played) {
            engine.reset();
            engine = std::make_unique<Engine>();
            test::InstallFixtureServices(*engine);
            InstallSceneFiles(*engine);
        }
        played = true;
        Resources::SetRoots(std::move(roots));
    }
    bool played = false;

    fs::path oggRoot;
};

// The page takes a loop the browser decoded by the length its pages give (ClipLoaderWeb.h): that length,
// read without decoding, is the engine decoder's for every loop; a stream cut short or not Ogg gives none.
TEST_F(OggLoopsTest, ThePagesGiveEachLoopsLengthWithoutDecoding) {
    for (std::string_view name : content::INSTRUMENT_NAMES) {
        const fs::path path = oggRoot / ("audio/loops/" + std::string(name) + ".ogg");
        Result<std::string> bytes = ReadWholeFile(path.string());
        ASSERT_TRUE(bytes) << name;
        const auto span = std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
        ClipResult decoded = LoadClip(path.string());
        ASSERT_TRUE(decoded) << decoded.error().message;
        const std::optional<OggLayout> layout = ReadOggLayout(span);
        ASSERT_TRUE(layout) << name;
        EXPECT_EQ(layout->frames, (*decoded)->Samples()) << name;
        EXPECT_EQ(layout->channels, (*decoded)->Channels()) << name;
        EXPECT_EQ(layout->rate, RATE) << name;
        for (size_t cut : {bytes->size() / 2, bytes->size() - 1, size_t(40), size_t(0)})
            EXPECT_FALSE(ReadOggLayout(span.first(cut))) << name << " cut to " << cut;
    }
    Result<std::string> wav = ReadWholeFile((WavRoot() / "audio/loops/Tuba.wav").string());
    ASSERT_TRUE(wav);
    EXPECT_FALSE(ReadOggLayout(std::span(reinterpret_cast<const uint8_t*>(wav->data()), wav->size())));
}

TEST_F(OggLoopsTest, EveryLoopDecodesToTheWavsFramesOnTheSameSamples) {
    for (std::string_view name : content::INSTRUMENT_NAMES) {
        const std::string file = "audio/loops/" + std::string(name);
        ClipResult wav = LoadClip((WavRoot() / (file + ".wav")).string());
        ClipResult ogg = LoadClip((oggRoot / (file + ".ogg")).string());
        ASSERT_TRUE(wav) << wav.error().message;
        ASSERT_TRUE(ogg) << ogg.error().message;
        ASSERT_EQ((*ogg)->Channels(), 1) << name;
        ASSERT_EQ((*ogg)->Frequency(), RATE) << name;
        // Exactly the loop's length: no encoder delay in front, no padding behind.
        ASSERT_EQ((*ogg)->Samples(), (*wav)->Samples()) << name;
        const std::vector<float> w((*wav)->Floats());
        const std::vector<float> o((*ogg)->Floats());
        const size_t n = w.size();

        // On the same samples (over the whole loop, so a steady tone cannot line up a period off), and
        // only the codec's noise between them: a loop shifted by even a few samples is far off.
        EXPECT_EQ(BestLag(w, o, 0, n, 16), 0) << name;
        std::vector<float> difference(n);
        double error = 0;
        for (size_t i = 0; i < n; ++i) {
            difference[i] = o[i] - w[i];
            error = std::max(error, double(std::fabs(difference[i])));
        }
        EXPECT_GT(20 * std::log10(Rms(w, 0, n) / Rms(difference, 0, n)), 6.0) << name;
        EXPECT_LT(Rms(o, 0, n), Rms(w, 0, n) * 1.1) << name;
        EXPECT_GT(Rms(o, 0, n), Rms(w, 0, n) * 0.9) << name;

        // The wrap from the last frame to the first: no step the WAV loop does not have anywhere, and
        // the codec moves the seam no more than it moves a sample inside the loop.
        double largestStep = 0, interiorError = 0;
        for (size_t i = 1; i < n; ++i) largestStep = std::max(largestStep, double(std::fabs(w[i] - w[i - 1])));
        for (size_t i = 256; i + 256 < n; ++i) interiorError = std::max(interiorError, double(std::fabs(o[i] - w[i])));
        const double oggSeam = o[0] - o[n - 1], wavSeam = w[0] - w[n - 1];
        EXPECT_LE(std::fabs(oggSeam), largestStep) << name;
        EXPECT_LE(std::fabs(oggSeam - wavSeam), interiorError) << name << ": the seam clicks";
        EXPECT_LT(error, 0.5) << name;
        // And no click: the Ogg loop is no sharper across its seam than the WAV loop is there, plus the
        // sharpest the codec adds anywhere inside (a loop coded from silence to silence fails this).
        std::vector<float> added(n);
        for (size_t i = 0; i < n; ++i) added[i] = o[i] - w[i];
        double inside = 0;
        for (int64_t at = 4096; at + 4096 < int64_t(n); at += 997) inside = std::max(inside, ClickEnergy(added, at));
        const double allowed = std::pow(std::sqrt(ClickEnergy(w, 0)) + std::sqrt(inside), 2);
        EXPECT_LE(ClickEnergy(o, 0), allowed) << name << ": the seam clicks";
    }
}

// Three loop repeats of a full band on the New York stage, once from the WAVs and once from the Ogg
// loops: the two mixes line up on the same sample in every repeat (no offset, no drift) and differ
// only by the codec's noise.
TEST_F(OggLoopsTest, AFullBandPlaysInStepFromOgg) {
    const double seconds = 3 * 8.0 + 0.5;
    const std::string built = std::string(BS_BUILD_DIR) + "/assets", authored = std::string(BS_SOURCE_DIR) + "/assets";
    UseRoots({WavRoot().string(), built, authored});
    const std::vector<float> wavMix = RecordBand("NewYork", seconds);
    ASSERT_FALSE(HasFailure());
    UseRoots({oggRoot.string(), built, authored});
    ASSERT_EQ(Resources::Find("audio/loops/Tuba.wav"), (oggRoot / "audio/loops/Tuba.ogg").string());
    const std::vector<float> oggMix = RecordBand("NewYork", seconds);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(oggMix.size(), wavMix.size());

    // Left channel, 0.1 s windows at the start of each repeat and at its middle.
    std::vector<float> wl(wavMix.size() / 2), ol(oggMix.size() / 2);
    for (size_t i = 0; i < wl.size(); ++i) {
        wl[i] = wavMix[2 * i];
        ol[i] = oggMix[2 * i];
    }
    ASSERT_GT(Rms(wl, 0, wl.size()), 0.01) << "the band plays";
    for (int repeat = 0; repeat < 3; ++repeat)
        for (double at : {0.05, 4.0}) {
            const size_t from = size_t((repeat * 8.0 + at) * RATE);
            EXPECT_EQ(BestLag(wl, ol, from, RATE / 10, 256), 0) << "repeat " << repeat << " at +" << at << " s";
        }
    // What the codec changed is far below the band.
    std::vector<float> difference(wl.size());
    for (size_t i = 0; i < wl.size(); ++i) difference[i] = ol[i] - wl[i];
    const double snrDb = 20 * std::log10(Rms(wl, 0, wl.size()) / Rms(difference, 0, difference.size()));
    EXPECT_GT(snrDb, 15.0) << "the Ogg band sounds like the WAV band";
    EXPECT_EQ(log->Count(LogLevel::Error) + log->Count(LogLevel::Exception), 0u);
}

}  // namespace
}  // namespace bs
