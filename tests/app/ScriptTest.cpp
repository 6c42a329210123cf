#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/Script.h"

namespace bs {
namespace {

TEST(CommandLineTest, ReadsEveryOptionAndRejectsBadOnes) {
    std::string error;
    auto o = ParseCommandLine({"--scene", "Sea", "--window", "800x600", "--headless", "--seconds", "2.5",
                               "--screenshot", "a.png", "--record-audio", "a.wav", "--dump", "a.json",
                               "--data-dir", "/tmp/x", "--script", "s.txt", "--fullscreen"},
                              error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->scene, "Sea");
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 600);
    EXPECT_TRUE(o->headless && o->fullscreen);
    EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
    EXPECT_EQ(*o->screenshot, "a.png");
    EXPECT_EQ(*o->recordAudio, "a.wav");
    EXPECT_EQ(*o->dump, "a.json");
    EXPECT_EQ(*o->dataDir, "/tmp/x");
    EXPECT_EQ(*o->script, "s.txt");

    const std::vector<std::vector<std::string>> bad = {
        {"--window", "800"}, {"--window", "0x600"}, {"--window", "800x600x2"}, {"--seconds", "-1"},
        {"--seconds", "abc"}, {"--seconds", "nan"}, {"--scene"}, {"--bogus"}};
    for (auto& args : bad) {
        error.clear();
        EXPECT_FALSE(ParseCommandLine(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(ScriptTest, ParsesActionsAndReportsTheBadLine) {
    std::string error;
    auto s = ParseScript("# swipe\npress 10 20\nmove 30 40 0.5  # half a second\nrelease\nwait 1\n"
                         "screenshot x.png\ndump d.json\n",
                         error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->size(), 6u);
    EXPECT_EQ((*s)[1].kind, ScriptAction::Kind::Move);
    EXPECT_DOUBLE_EQ((*s)[1].seconds, 0.5);
    for (const char* text : {"press 1\n", "jump 1 2\n", "wait -1\n", "press 1 2 3\n", "ok\n", "move 1 2 nan\n"}) {
        error.clear();
        EXPECT_FALSE(ParseScript(std::string("wait 1\n") + text, error)) << text;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

TEST(ScriptTest, PlaysFrameByFrame) {
    std::string error;
    auto s = ParseScript("press 0 0\nmove 100 0 1\nrelease\nscreenshot end.png\n", error);
    ASSERT_TRUE(s);
    ScriptPlayer player(*s);
    const double dt = 0.25;
    auto f = player.Advance(dt);
    EXPECT_TRUE(f.held);
    EXPECT_EQ(f.position, Vector2(0, 0)) << "the press frame stands at the press point";
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        f = player.Advance(dt);
        EXPECT_TRUE(f.held);
        xs.push_back(f.position.x);
    }
    EXPECT_EQ(xs, (std::vector<float>{25, 50, 75, 100}));
    f = player.Advance(dt);
    EXPECT_FALSE(f.held);
    f = player.Advance(dt);
    EXPECT_EQ(f.screenshots, std::vector<std::string>{"end.png"});
    EXPECT_TRUE(player.Finished());
}

}  // namespace
}  // namespace bs
