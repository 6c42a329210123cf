// A windowed start, on SDL's dummy video and audio drivers (no display needed): the first scene is read
// while the window opens, the first frame is presented, and the player says when, in order.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/app/PlayerRunFixture.h"

namespace bs {
namespace {

struct WindowStart {
    const char* args;   // besides the data folder and the dump
    const char* scene;  // the scene the dump must show
    const char* node;   // and a node of it
};

TEST_F(PlayerRunTest, AWindowedStartLogsItsFirstFrameAfterTheWindowAndTheSceneAndThenPlaysSound) {
    for (const WindowStart& start : {WindowStart{"--scene NewYork", "NewYork", "Canvas/Location/Spots/Spot7"},
                                     WindowStart{"", "Intro", "Canvas/Video"}}) {
        SCOPED_TRACE(start.scene);
        ASSERT_EQ(RunRaw(std::string(start.args) + " --seconds 0.2 --data-dir " + Path("data") + " --dump " +
                             Path("dump.json"),
                         "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy"),
                  0)
            << Output();
        const std::string out = Output();
        std::smatch m;
        ASSERT_TRUE(std::regex_search(out, m,
                                      std::regex(R"(First frame on screen after (\d+) ms \(window open at (\d+) ms, )"
                                                 R"(scene loaded at (\d+) ms\))")))
            << out;
        const long frame = std::stol(m[1]), window = std::stol(m[2]), scene = std::stol(m[3]);
        EXPECT_LE(window, scene);
        EXPECT_LE(scene, frame);
        EXPECT_EQ(out.find("First frame on screen"), out.rfind("First frame on screen")) << "said once";
        // The sound device opens after that frame, and it did open: no silent game.
        EXPECT_EQ(out.find("no audio device"), std::string::npos) << out;
        auto dump = ReadJson(Path("dump.json"));
        ASSERT_FALSE(dump["scenes"].empty());
        EXPECT_EQ(dump["scenes"][0]["name"], start.scene);
        EXPECT_NE(FindPath(dump, start.node), nullptr);
    }
}

}  // namespace
}  // namespace bs
