/*
 * Drives the real player binary through short scripted sessions and judges it by what it leaves
 * behind: exit codes, printed text, JSON dumps, a picture and a recording. The tests that press or
 * drag a musician need two runs: the first dumps node positions, which become pixel coordinates in
 * a script, and the second starts the same scene afresh and replays that script. This holds only
 * while the row stands in the same place two seconds into both runs. Runs within a test share one
 * scratch folder, so what a run printed has to be read before the next one overwrites it.
 */
#include <set>

#include "engine/audio/ClipLoader.h"
#include "engine/render/Bitmap.h"
#include "tests/app/PlayerRunFixture.h"

namespace bs {
namespace {

// One drag is checked through three outputs of the second run: the dump must show the musician
// under the spot, the picture must hold a drawn scene, and the recording must go from silence to
// sound.
TEST_F(PlayerRunTest, HeadlessRunWritesAPictureASoundAndADump) {
    // First run: where a musician and a spot stand once the carousel has appeared.
    ASSERT_EQ(Run("--scene NewYork --seconds 2 --dump " + Path("before.json")), 0);
    nlohmann::json before = ReadJson(Path("before.json"));
    const nlohmann::json* ukulele = FindNode(before, "CharacterBase", "CharacterType", 9);
    const nlohmann::json* spot = FindPath(before, "Canvas/Location/Spots/Spot3");
    ASSERT_TRUE(ukulele && spot);
    // At 1080 pixels for 10 world units a unit is 108 pixels, and y flips: a node at (0, -3) lands
    // on pixel (960, 864). That is why moving up in the script means subtracting from cy.
    auto [cx, cy] = Window(*ukulele);
    auto [sx, sy] = Window(*spot);

    // Second run, the same start: drag it up onto the spot and let the band play.
    std::ofstream(Path("drop.txt")) << "wait 2\npress " << cx << " " << cy << "\nmove " << cx << " " << (cy - 200)
                                    << " 0.3\nmove " << sx << " " << sy << " 0.3\nrelease\nwait 2.5\n";
    // The script lasts 2 + 0.3 + 0.3 + 2.5 = 5.1 seconds, with the release at 2.6. The sound
    // checks below depend on these times.
    ASSERT_EQ(Run("--scene NewYork --script " + Path("drop.txt") + " --screenshot " + Path("shot.png") +
                  " --record-audio " + Path("band.wav") + " --dump " + Path("after.json")),
              0);

    nlohmann::json after = ReadJson(Path("after.json"));
    const nlohmann::json* placed = FindNode(after, "CharacterBase", "CharacterType", 9);
    ASSERT_NE(placed, nullptr);
    // rfind with position 0 is a starts-with test: the drop must have moved the musician's node
    // under the spot's anchor, not merely drawn it there.
    EXPECT_EQ((*placed)["path"].get<std::string>().rfind("Canvas/Location/Spots/Spot3/Anchor/", 0), 0u)
        << (*placed)["path"];
    EXPECT_NE(FindPath(after, "Canvas/Carousel/Viewport/Content"), nullptr) << "the dump lists the nodes";

    BitmapResult shot = Bitmap::LoadPng(Path("shot.png"));
    ASSERT_TRUE(shot) << shot.error().message;
    EXPECT_EQ(shot->Width(), 1920);
    std::set<uint32_t> colours;
    const uint8_t* p = shot->Data();
    // Looks at about 21,000 of the two million pixels. 97 does not divide the width of 1920, so
    // the samples shift sideways from row to row instead of staying in fixed columns. The fourth
    // byte of a pixel is left out of the colour.
    for (size_t i = 0; i < size_t(shot->Width()) * shot->Height(); i += 97)
        colours.insert(uint32_t(p[4 * i]) << 16 | uint32_t(p[4 * i + 1]) << 8 | p[4 * i + 2]);
    EXPECT_GT(colours.size(), 200u) << "a drawn scene, not a blank frame";

    ClipResult band = LoadClip(Path("band.wav"));
    ASSERT_TRUE(band) << band.error().message;
    std::vector<float> s((*band)->Floats());
    // Samples are interleaved, so a second holds frequency times channels of them: 96,000 for 48
    // kHz stereo.
    size_t rate = size_t((*band)->Frequency()) * size_t((*band)->Channels());
    EXPECT_LT(Rms(s, 0, rate * 2), 0.002) << "silent while every musician waits in the carousel";
    // Seconds 3 to 5 begin after the release at 2.6 and end before the script does at 5.1.
    EXPECT_GT(Rms(s, rate * 3, rate * 5), 0.01) << "the placed musician plays";
}

TEST_F(PlayerRunTest, ScriptedSwipesEndOnTheExpectedPanel) {
    // The demo list: 700-wide panels, a swipe to the left moves on one panel, a swipe back returns.
    std::ofstream(Path("swipe.txt")) << "wait 0.5\npress 1100 370\nmove 700 370 0.15\nrelease\nwait 1.5\ndump "
                                     << Path("one.json") << "\npress 1100 370\nmove 700 370 0.15\nrelease\nwait 1.5\n"
                                     << "press 700 370\nmove 1100 370 0.15\nrelease\nwait 1.5\ndump "
                                     << Path("two.json") << "\n";
    ASSERT_EQ(Run("--scene ScrollerDemo --script " + Path("swipe.txt")), 0);
    auto target = [&](const char* file) {
        nlohmann::json d = ReadJson(Path(file));
        const nlohmann::json* list = FindPath(d, "Canvas/List");
        EXPECT_NE(list, nullptr);
        for (auto& c : (*list)["components"])
            if (c["type"] == "PanelGlider") return c["fields"]["CurrentPanel"].get<int>();
        // No panel has this index, so a list without the component fails the comparison.
        return -1;
    };
    EXPECT_EQ(target("one.json"), 1);
    EXPECT_EQ(target("two.json"), 1) << "two swipes left and one right";
}

TEST_F(PlayerRunTest, BadArgumentsAndUnknownScenesFailWithAMessage) {
    EXPECT_NE(Run("--scene NoSuchStage --seconds 0.1"), 0);
    // Output() holds the latest run only, so the name is looked for before the next run replaces
    // it.
    EXPECT_NE(Output().find("NoSuchStage"), std::string::npos);
    // Run already passes a valid --window, and this malformed one follows it on the command line.
    EXPECT_NE(Run("--window 12"), 0);
}

// A dump just before a press shows the musician still silent in the row; one after it shows the press.
TEST_F(PlayerRunTest, AScriptCaptureShowsTheStateAtItsLine) {
    ASSERT_EQ(Run("--scene NewYork --seconds 2 --dump " + Path("start.json")), 0);
    nlohmann::json start = ReadJson(Path("start.json"));
    const nlohmann::json* ukulele = FindNode(start, "CharacterBase", "CharacterType", 9);
    ASSERT_NE(ukulele, nullptr);
    auto [cx, cy] = Window(*ukulele);
    // No wait stands between the press and the second dump, so that dump must already show the
    // effect of the press.
    WriteScript("press.txt", "wait 2\ndump " + Path("before.json") + "\npress " + std::to_string(cx) + " " +
                                 std::to_string(cy) + "\ndump " + Path("pressed.json") + "\nwait 0.2\ndump " +
                                 Path("held.json") + "\nrelease\n");
    ASSERT_EQ(Run("--scene NewYork --script " + Path("press.txt")), 0) << Output();
    auto volume = [&](const char* file) {
        nlohmann::json d = ReadJson(Path(file));
        const nlohmann::json* node = FindNode(d, "CharacterBase", "CharacterType", 9);
        const nlohmann::json* source = node ? Component(*node, "AudioSource") : nullptr;
        // Returns the number itself, since node and source point into d, which ends with this
        // call. -1 tells a missing musician or source from a silent one at 0.
        return source ? (*source)["fields"]["volume"].get<double>() : -1.0;
    };
    EXPECT_EQ(volume("before.json"), 0.0) << "the line before the press: nobody pressed yet";
    EXPECT_NEAR(volume("pressed.json"), 0.9, 1e-6) << "the press is heard";
    EXPECT_NEAR(volume("held.json"), 0.9, 1e-6) << "the line before the release: still held";
}

// The dump tells who stands where at its top, writes whole numbers as integers, each node's layout
// and each rig's current animation.
TEST_F(PlayerRunTest, TheDumpSummarisesTheSpotsAndShowsLayoutAndAnimations) {
    ASSERT_EQ(Run("--scene NewYork --seconds 2 --dump " + Path("start.json")), 0);
    nlohmann::json start = ReadJson(Path("start.json"));
    const nlohmann::json* ukulele = FindNode(start, "CharacterBase", "CharacterType", 9);
    const nlohmann::json* spot = FindPath(start, "Canvas/Location/Spots/Spot2");
    ASSERT_TRUE(ukulele && spot);
    WriteScript("drop.txt", "wait 2\n" + DragLines(*ukulele, *spot) + "wait 1\n");
    ASSERT_EQ(Run("--scene NewYork --script " + Path("drop.txt") + " --dump " + Path("after.json")), 0) << Output();
    nlohmann::json after = ReadJson(Path("after.json"));

    ASSERT_TRUE(after.contains("spots")) << "a spots summary";
    // Plain json sorts its keys, which would put "scenes" before "spots" whatever the file says;
    // ordered_json keeps the order written.
    EXPECT_EQ(nlohmann::ordered_json::parse(ReadText(Path("after.json"))).begin().key(), "spots") << "at the top";
    ASSERT_EQ(after["spots"].size(), 8u);
    int occupied = 0;
    for (auto& entry : after["spots"]) {
        // The type is checked separately because json compares 9 and 9.0 as equal.
        EXPECT_TRUE(entry["channel"].is_number_integer()) << entry;
        // An empty spot is still listed, with a null musician, so eight entries and one occupant
        // are both expected.
        if (entry["musician"].is_null()) continue;
        ++occupied;
        EXPECT_EQ(entry["spot"], "Spot2");
        EXPECT_EQ(entry["musician"], "SaladUkulele");
        EXPECT_EQ(entry["type"], 9);
        EXPECT_TRUE(entry["type"].is_number_integer());
        EXPECT_EQ(entry["node"].get<std::string>().rfind("Canvas/Location/Spots/Spot2/Anchor/", 0), 0u) << entry;
    }
    EXPECT_EQ(occupied, 1);

    const nlohmann::json* placed = FindNode(after, "CharacterBase", "CharacterType", 9);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE((*Component(*placed, "CharacterBase"))["fields"]["CharacterType"].is_number_integer());
    for (const char* key : {"anchorMin", "anchorMax", "pivot", "sizeDelta", "size", "anchoredPosition"})
        ASSERT_TRUE(placed->contains(key) && (*placed)[key].size() == 2) << key;
    EXPECT_TRUE((*placed)["siblingIndex"].is_number_integer());
    EXPECT_EQ((*placed)["size"], nlohmann::json::array({200.0, 260.0}));

    // Finds the rig by path, as the first node below the musician that has a RigRenderer. The
    // trailing slash keeps out a sibling whose name merely starts the same way. The bracketed
    // results tell in a failure message which step found nothing.
    auto animation = [&](const nlohmann::json& dump, int type) {
        const nlohmann::json* character = FindNode(dump, "CharacterBase", "CharacterType", type);
        if (!character) return std::string("(no musician)");
        const std::string below = (*character)["path"].get<std::string>() + "/";
        for (auto& node : dump["scenes"][0]["nodes"])
            if (node["path"].get<std::string>().rfind(below, 0) == 0)
                if (const nlohmann::json* renderer = Component(node, "RigRenderer"))
                    return (*renderer)["fields"].value("currentAnimation", std::string("(none)"));
        return std::string("(no rig)");
    };
    EXPECT_EQ(animation(after, 9), "playing") << "a placed musician plays";
    EXPECT_EQ(animation(after, 0), "idle") << "one waiting in the row idles";
}

}  // namespace
}  // namespace bs
