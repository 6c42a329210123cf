// Scripts through the real player: `place` lines from the first frame of a stage, the lines that cannot
// be played, and a headless run that lasts exactly as long as its script.
#include <filesystem>
#include <regex>

#include "tests/app/PlayerRunFixture.h"

namespace bs {
namespace {

int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// From the stage's first frame, with no wait: the carousel's entrance is waited out, every spot but the
// game's gets a musician, then the game's spot, which opens the stage's mini-game.
TEST_F(PlayerRunTest, PlaceLinesFromTheFirstFrameWaitForTheCarouselAndFillEverySpot) {
    WriteScript("band.txt", "place 0\nplace 2\nplace 3\nplace 4\nplace 5\nplace 6\nplace 7\nplace 1\nwait 1\ndump " +
                                Path("band.json") + "\n");
    for (const char* stage : {"NewYork", "Sea"}) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(Run(std::string("--scene ") + stage + " --script " + Path("band.txt")), 0) << Output();
        nlohmann::json band = ReadJson(Path("band.json"));
        ASSERT_EQ(band["spots"].size(), 8u);
        for (auto& entry : band["spots"]) EXPECT_FALSE(entry["musician"].is_null()) << entry;
        const nlohmann::json* game = FindNode(band, "FirstMiniGame", "IsActive", true);
        if (std::string(stage) == "Sea") game = FindNode(band, "ThirdMiniGame", "IsActive", true);
        EXPECT_NE(game, nullptr) << "the drop on the game's spot opened the mini-game";
        EXPECT_EQ(Output().find("script line"), std::string::npos) << Output();
    }
}

// A `place` that cannot be played ends the run with 1 and one line naming its line and why; the lines
// around it still run (the dump after it is written).
TEST_F(PlayerRunTest, APlaceThatDoesNotLandOrNeverGetsADragFailsWithOneLineNamingIt) {
    struct Case {
        const char* script;  // then a dump line
        int line;
        const char* why;
    };
    const Case cases[] = {
        // The pointer is still held from the line before: the drag never starts, the musician stays.
        {"wait 2\npress 5 5\nplace 0\n", 3, R"(place: \w+ did not land on Spot0 \(it is in the carousel\))"},
        // The game's spot opens the mini-game; the stage takes no drag while it is open.
        {"place 1\nplace 0\n", 2, R"(place: gave up after 15 s of game time: a mini-game is open over the stage)"},
        {"place 8\n", 1, R"(place: there is no spot 8 \(the stage has 8\))"},
        {"place 0 Nobody\n", 1, R"(place: the stage has no musician Nobody)"},
        {"place 0 PinkArfa\n", 1, R"(place: PinkArfa is locked or already on a spot)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove(Path("after.json"));
        WriteScript("fail.txt", std::string(c.script) + "dump " + Path("after.json") + "\n");
        EXPECT_EQ(Run("--scene NewYork --script " + Path("fail.txt")), 1) << Output();
        const std::string out = Output();
        EXPECT_EQ(CountOf(out, "script line"), 1) << out;
        EXPECT_TRUE(std::regex_search(
            out, std::regex("bandstage: script line " + std::to_string(c.line) + ": " + std::string(c.why) + "\n")))
            << out;
        EXPECT_TRUE(std::filesystem::exists(Path("after.json"))) << "the script went on past the line";
    }
}

// Without --seconds a headless script runs to its end, however long its waits; with --seconds the run
// stops there and says where the script was.
TEST_F(PlayerRunTest, AHeadlessScriptRunsToItsLastLineOrSaysWhereItWasStopped) {
    WriteScript("long.txt", "wait 3599\nwait 2\ndump " + Path("end.json") + "\nwait 0.5\n");
    ASSERT_EQ(Run("--scene MainMenu --script " + Path("long.txt")), 0) << Output();
    ASSERT_TRUE(std::filesystem::exists(Path("end.json"))) << "the dump past an hour of game time\n" << Output();
    auto end = ReadJson(Path("end.json"));
    EXPECT_EQ(end["scenes"][0]["name"], "MainMenu");
    EXPECT_EQ(Output().find("Stopped"), std::string::npos) << Output();

    std::filesystem::remove(Path("end.json"));
    ASSERT_EQ(Run("--scene MainMenu --seconds 1000 --script " + Path("long.txt")), 0) << Output();
    EXPECT_FALSE(std::filesystem::exists(Path("end.json")));
    EXPECT_NE(Output().find("Stopped after --seconds 1000 with the script at line 1.\n"), std::string::npos)
        << Output();
}

}  // namespace
}  // namespace bs
