// The player links no FFmpeg: its video decoder is a module it loads on a worker thread, and a module
// that is missing or broken means no video, one warning, and the game going on.
#include <cstdio>
#include <memory>

#include "tests/app/PlayerRunFixture.h"

namespace bs {
namespace {

std::string CommandOutput(const std::string& command) {
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
    return text;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

class VideoModuleRunTest : public PlayerRunTest {};

// What the loader maps at the spawn: none of FFmpeg's libraries (the module maps them when loaded).
TEST_F(VideoModuleRunTest, ThePlayerStartsWithoutFfmpegsLibraries) {
    const std::string player = CommandOutput("ldd " + Binary());
    const std::string module = CommandOutput("ldd " + std::string(BS_BUILD_DIR) + "/engine/bandstage-video.so");
    ASSERT_NE(player.find("libSDL2"), std::string::npos) << player;
    for (const char* library : {"libavcodec", "libavformat", "libavutil", "libswscale", "libswresample"}) {
        EXPECT_EQ(player.find(library), std::string::npos) << library << " is mapped at the player's start";
        EXPECT_NE(module.find(library), std::string::npos) << library << " is the module's";
    }
}

// The intro with each kind of broken decoder: one "No video" line naming the module, no error, and the
// menu open three seconds later; with the built one the video plays and the intro is still on.
TEST_F(VideoModuleRunTest, WithoutADecoderTheIntroSaysSoOnceAndHandsOverToTheMenu) {
    WriteScript("text.so", "not a shared object\n");
    WriteScript("empty.so", "");
    struct Case {
        const char* what;
        std::string module;
        bool video;
    };
    const Case cases[] = {{"the built decoder", "", true},
                          {"a missing file", Path("none/bandstage-video.so"), false},
                          {"a text file", Path("text.so"), false},
                          {"an empty file", Path("empty.so"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Path("data"));
        const std::string env = c.module.empty() ? "env -u BS_VIDEO_MODULE" : "BS_VIDEO_MODULE=" + c.module;
        ASSERT_EQ(RunRaw("--headless --data-dir " + Path("data") + " --seconds 3 --dump " + Path("end.json"), env), 0)
            << Output();
        const std::string log = Output();
        EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
        const nlohmann::json dump = ReadJson(Path("end.json"));
        bool menu = false, intro = false;
        for (auto& scene : dump["scenes"]) {
            menu = menu || scene["name"] == "MainMenu";
            intro = intro || scene["name"] == "Intro";
        }
        if (c.video) {
            EXPECT_EQ(Count(log, "No video"), 0u) << log;
            EXPECT_TRUE(intro && !menu) << "the intro's video is longer than 3 s: " << dump["scenes"].dump();
        } else {
            EXPECT_EQ(Count(log, "No video"), 1u) << log;
            EXPECT_NE(log.find(c.module), std::string::npos) << "the line names the module\n" << log;
            EXPECT_TRUE(menu && !intro) << dump["scenes"].dump();
        }
    }
}

// In a window the decoder's libraries are mapped only once the first frame is on screen, the intro's
// clip included (its worker waits for them), and then they are: the video plays.
TEST_F(VideoModuleRunTest, AWindowedStartLoadsTheDecoderOnlyAfterItsFirstFrame) {
    for (const char* start : {"", "--scene NewYork"}) {
        SCOPED_TRACE(*start ? start : "the intro");
        std::filesystem::remove_all(Path("data"));
        ASSERT_EQ(RunRaw(std::string(start) + " --seconds 0.5 --data-dir " + Path("data"),
                         "env -u DISPLAY -u WAYLAND_DISPLAY -u BS_VIDEO_MODULE SDL_VIDEODRIVER=dummy "
                         "SDL_AUDIODRIVER=dummy"),
                  0)
            << Output();
        const std::string log = Output();
        const size_t frame = log.find("First frame on screen"), decoder = log.find("Video decoder: ");
        ASSERT_NE(frame, std::string::npos) << log;
        ASSERT_NE(decoder, std::string::npos) << log;
        EXPECT_LT(frame, decoder) << log;
        EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace bs
