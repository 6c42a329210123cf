/*
 * Loads the generated rig files and checks that the musicians parse, loop smoothly, move their
 * hands, stand on the floor and differ in body colour. The suite setup fills two static maps, one
 * with the parsed rigs and one with error messages, keyed by rig name. A failed load does not stop
 * the suite. Tests that look musicians up by name then fail on the missing rig, while tests that
 * walk the map see only the rigs that loaded. World positions come from a RigPose made for the rig
 * under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/rig/RigParser.h"
#include "engine/rig/RigPose.h"

namespace bs::test {
namespace {

namespace fs = std::filesystem;

// CharacterType order.
const char* const MUSICIANS[] = {"Trambon",       "Elektrogitara", "GreenShaiker", "Kontrabas",       "QuibKsilofon",
                                 "OperniyPevec",  "Pianino",       "PinkArfa",     "RedAkkordeon",    "SaladUkulele",
                                 "SvistChechyotka", "Tuba",        "BlupBasGitara", "DrummerBoy",     "MamaPiano",
                                 "Skripka",       "Truba",         "Valtorna",     "YellowKlarnet"};
constexpr float BEAT = 0.5f;  // 120 BPM

// BS_ASSETS_DIR wins when it is set and not empty; an empty value counts as unset and falls back
// to the build directory.
fs::path RigsDir() {
    const char* dir = std::getenv("BS_ASSETS_DIR");
    return fs::path(dir && *dir ? dir : BS_BUILD_DIR "/assets") / "rigs";
}

// Every generated rig, parsed once for the whole suite.
class GeneratedRigs : public ::testing::Test {
protected:
    // GoogleTest calls this once before the suite's first test, which is why the maps it fills are
    // static.
    static void SetUpTestSuite() {
        for (const char* name : MUSICIANS) Load(name);
        Load("Loading");
    }
    static void Load(const std::string& name) {
        RigLoadResult r = LoadRigFile(RigsDir() / (name + ".json"));
        if (r) rigs[name] = *r;
        else errors[name] = r.error().message;
    }
    // Looks up with find, because operator[] would insert a null rig that the tests walking the
    // map would then dereference. Callers must check for null.
    static RigDataPtr Rig(const std::string& name) {
        auto it = rigs.find(name);
        return it == rigs.end() ? nullptr : it->second;
    }
    static std::map<std::string, RigDataPtr> rigs;
    static std::map<std::string, std::string> errors;
};
std::map<std::string, RigDataPtr> GeneratedRigs::rigs;
std::map<std::string, std::string> GeneratedRigs::errors;

// Where every bone's origin is at time t.
std::vector<Vector2> BoneOrigins(RigPose& pose, const RigAnimation& a, float t) {
    // Sampling overwrites the pose, so the origins are copied out and two times can be compared
    // using one pose.
    pose.Sample(a, t, a.loop);
    std::vector<Vector2> out;
    for (size_t i = 0; i < pose.BoneCount(); ++i) out.push_back(pose.World(i).Apply({0, 0}));
    return out;
}

TEST_F(GeneratedRigs, EveryMusicianParsesWithIdleThenPlayingLoops) {
    for (const char* name : MUSICIANS) {
        SCOPED_TRACE(name);
        RigDataPtr rig = Rig(name);
        ASSERT_TRUE(rig) << errors[name] << " (is the bs_rigs target built?)";
        EXPECT_EQ(rig->Name(), name);
        // Stops here with fewer than two animations, since the lines below index 0 and 1.
        ASSERT_GE(rig->AnimationCount(), 2);
        EXPECT_EQ(rig->Animations()[0].name, "idle");
        EXPECT_EQ(rig->Animations()[1].name, "playing");
        for (const RigAnimation& a : rig->Animations()) EXPECT_TRUE(a.loop) << a.name;
        // Loops in step with the band: whole beats long.
        float beats = rig->Animations()[1].duration / BEAT;
        // A 4 second loop is 4 / 0.5 = 8 beats and passes; 4.2 seconds would be 8.4 beats and fail
        // the rounding check.
        EXPECT_GE(beats, 2);
        EXPECT_FLOAT_EQ(beats, std::round(beats));
        // A face and a body to colour.
        EXPECT_GE(rig->FindSlot("body"), 0);
        EXPECT_GE(rig->FindSlot("mouth"), 0);
        EXPECT_GE(rig->FindBone("eyes"), 0);
    }
    RigDataPtr loading = Rig("Loading");
    ASSERT_TRUE(loading) << errors["Loading"];
    ASSERT_GE(loading->AnimationCount(), 1);
    EXPECT_TRUE(loading->Animations()[0].loop);
}

TEST_F(GeneratedRigs, LoopsJoinWithoutAJump) {
    for (auto& [name, rig] : rigs) {
        RigPose pose(rig);
        for (const RigAnimation& a : rig->Animations()) {
            SCOPED_TRACE(name + " " + a.name);
            auto start = BoneOrigins(pose, a, 0);
            // Sampled a millisecond before the end, because a looping time at the full duration
            // can wrap to the start and hide a jump. The 0.5 unit limit leaves room for the
            // movement within that millisecond.
            auto end = BoneOrigins(pose, a, a.duration - 1e-3f);
            for (size_t i = 0; i < start.size(); ++i)
                EXPECT_LT(Vector2::Distance(start[i], end[i]), 0.5f) << rig->Bones()[i].name;
        }
    }
}

TEST_F(GeneratedRigs, PlayingMovesTheHandsMoreThanWaiting) {
    // Gives the farthest either hand gets from its place at time 0, in steps of 1/30 second, not
    // the length of its path. A missing hand is skipped, so a rig with neither yields 0 and fails
    // the minimum of 8.
    auto handTravel = [](const RigDataPtr& rig, const RigAnimation& a) {
        RigPose pose(rig);
        float travel = 0;
        auto first = BoneOrigins(pose, a, 0);
        for (float t = 0; t < a.duration; t += 1.0f / 30) {
            auto now = BoneOrigins(pose, a, t);
            for (const char* hand : {"handL", "handR"})
                if (int b = rig->FindBone(hand); b >= 0)
                    travel = std::max(travel, Vector2::Distance(first[size_t(b)], now[size_t(b)]));
        }
        return travel;
    };
    for (const char* name : MUSICIANS) {
        SCOPED_TRACE(name);
        RigDataPtr rig = Rig(name);
        ASSERT_TRUE(rig);
        float playing = handTravel(rig, rig->Animations()[1]);
        float idle = handTravel(rig, rig->Animations()[0]);
        EXPECT_GE(playing, 8) << "the playing hands barely move";
        EXPECT_GT(playing, idle);
    }
}

TEST_F(GeneratedRigs, StandOnTheFloorAtAboutTwoHundredFiftyUnits) {
    for (auto& [name, rig] : rigs) {
        SCOPED_TRACE(name);
        RigPose pose(rig);
        // The bounds start inside out, so the first vertex replaces all four.
        float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
        for (const RigSlot& slot : rig->Slots())
            for (Vector2 v : slot.shape.vertices) {
                // Shape vertices are relative to the slot's bone. No animation is sampled here, so
                // the pose is as constructed.
                Vector2 p = pose.World(size_t(slot.bone)).Apply(v);
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        EXPECT_NEAR(minY, 0, 12) << "feet (or the instrument) should touch the floor at y = 0";
        EXPECT_GE(maxY - minY, 150);
        EXPECT_LE(maxY - minY, 300);
        EXPECT_LE(maxX - minX, 340);
        // Centred on the origin, give or take an instrument at one side.
        EXPECT_LT(std::fabs((minX + maxX) * 0.5f), 60);
    }
}

TEST_F(GeneratedRigs, MusiciansHaveTheirOwnBodyColours) {
    std::map<std::tuple<float, float, float>, std::string> seen;
    for (const char* name : MUSICIANS) {
        RigDataPtr rig = Rig(name);
        ASSERT_TRUE(rig) << name;
        Color c = rig->Slots()[size_t(rig->FindSlot("body"))].color;
        // emplace keeps an existing entry, so on a clash the iterator still names the earlier
        // musician. Channels are compared exactly and alpha is left out.
        auto [it, added] = seen.emplace(std::make_tuple(c.r, c.g, c.b), name);
        EXPECT_TRUE(added) << name << " has the body colour of " << it->second;
    }
}

}  // namespace
}  // namespace bs::test
