#include <ebur128.h>

#include <algorithm>

#include "engine/audio/ClipLoader.h"
#include "tests/app/PlayerRunFixture.h"

namespace bs {
namespace {

struct Recording {
    std::vector<float> samples;  // interleaved stereo
    size_t rate = 0;
};

Recording Load(const std::string& path) {
    Recording r;
    ClipResult clip = LoadClip(path);
    EXPECT_TRUE(clip) << clip.error().message;
    if (!clip) return r;
    EXPECT_EQ((*clip)->Channels(), 2);
    r.samples = (*clip)->Floats();
    r.rate = size_t((*clip)->Frequency());
    return r;
}

// Integrated loudness (LUFS) and true peak (dBTP) of the recording from `fromSeconds` on, measured
// with the standard loudness meter.
std::pair<double, double> Loudness(const Recording& r, double fromSeconds) {
    ebur128_state* meter = ebur128_init(2, unsigned(r.rate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    size_t first = std::min(r.samples.size() / 2, size_t(fromSeconds * double(r.rate)));
    ebur128_add_frames_float(meter, r.samples.data() + first * 2, r.samples.size() / 2 - first);
    double lufs = -HUGE_VAL, peak = 0;
    ebur128_loudness_global(meter, &lufs);
    for (unsigned c = 0; c < 2; ++c) {
        double p = 0;
        ebur128_true_peak(meter, c, &p);
        peak = std::max(peak, p);
    }
    ebur128_destroy(&meter);
    return {lufs, 20 * std::log10(std::max(peak, 1e-12))};
}

// A musician is heard where it stands: on the far-left spot of every stage it is louder on the left,
// on the far-right spot louder on the right (the two outer spots use the hard-panned channels).
TEST_F(PlayerRunTest, AMusicianIsHeardOnTheSideOfTheStageItStandsOn) {
    struct Case {
        const char* stage;
        bool farLeft;
    };
    const Case cases[] = {{"NewYork", true}, {"NewYork", false},  {"Lava", true},
                          {"Sea", false},    {"Christmas", true}, {"Christmas", false}};
    for (const Case& c : cases) {
        const std::string stage = c.stage;
        SCOPED_TRACE(stage + (c.farLeft ? " far left" : " far right"));
        ASSERT_EQ(Run("--scene " + stage + " --seconds 2 --dump " + Path("start.json")), 0);
        nlohmann::json start = ReadJson(Path("start.json"));
        const nlohmann::json* ukulele = FindNode(start, "CharacterBase", "CharacterType", 9);
        const nlohmann::json* outer = nullptr;
        for (auto& node : start["scenes"][0]["nodes"])
            if (Component(node, "DragNDropSpot")) {
                double x = node["position"][0].get<double>();
                if (!outer ||
                    (c.farLeft ? x < (*outer)["position"][0].get<double>() : x > (*outer)["position"][0].get<double>()))
                    outer = &node;
            }
        ASSERT_TRUE(ukulele && outer);
        WriteScript("drop.txt", "wait 2\n" + DragLines(*ukulele, *outer) + "wait 2.5\n");
        ASSERT_EQ(Run("--scene " + stage + " --script " + Path("drop.txt") + " --record-audio " + Path("side.wav")), 0)
            << Output();
        Recording r = Load(Path("side.wav"));
        const size_t from = r.rate * 2 * 3, to = r.samples.size();  // the last seconds, placed and playing
        const double left = Rms(r.samples, from, to, 2), right = Rms(r.samples, from + 1, to, 2);
        ASSERT_GT(left + right, 0.01) << "the placed musician plays";
        if (c.farLeft)
            EXPECT_GT(left, 4 * right) << "L " << left << " R " << right;
        else
            EXPECT_GT(right, 4 * left) << "L " << left << " R " << right;
    }
}

// A full band sits near -16 LUFS with true peaks under -1 dBTP; a single musician is still clearly
// audible on its own. Full: every spot but the one that opens the stage's mini-game (a drop there opens
// the game and turns the band down).
TEST_F(PlayerRunTest, AFullBandIsLoudWithoutClippingAndOneMusicianIsClearlyHeard) {
    WriteScript("band.txt", "wait 2\nplace 4\nplace 7\nplace 2\nplace 0\nplace 3\nplace 5\nplace 6\nwait 10\n");
    ASSERT_EQ(Run("--scene NewYork --script " + Path("band.txt") + " --record-audio " + Path("band.wav") + " --dump " +
                  Path("band.json")),
              0)
        << Output();
    nlohmann::json dump = ReadJson(Path("band.json"));
    int placed = 0;
    for (auto& entry : dump["spots"]) placed += entry["musician"].is_null() ? 0 : 1;
    EXPECT_EQ(placed, 7) << "every spot but the game's is taken";
    Recording band = Load(Path("band.wav"));
    auto [lufs, truePeak] = Loudness(band, 11);  // once all seven play
    EXPECT_NEAR(lufs, -16.0, 1.0) << "integrated loudness of the band";
    EXPECT_LE(truePeak, -1.0) << "true peak of the band";

    WriteScript("one.txt", "wait 2\nplace 2\nwait 10\n");
    ASSERT_EQ(Run("--scene NewYork --script " + Path("one.txt") + " --record-audio " + Path("one.wav")), 0) << Output();
    auto [soloLufs, soloPeak] = Loudness(Load(Path("one.wav")), 4);
    EXPECT_GT(soloLufs, -30.0) << "one musician alone";
    EXPECT_LT(soloPeak, truePeak);
}

}  // namespace
}  // namespace bs
