#include "engine/audio/ClipLoader.h"
#include "tests/app/PlayerRunFixture.h"

namespace bs {
namespace {

// Every output the player cannot write, and every folder or name it cannot use, ends the run with a
// non-zero exit code and a line naming the file (as an absolute path).
TEST_F(PlayerRunTest, FailedOutputsAndUnusableFoldersExitNonZeroNamingThem) {
    std::ofstream(Path("plain")) << "a file, not a folder";
    const std::string blocked = Path("plain") + "/inside";  // no file can be made under a file
    WriteScript("shoot.txt", "wait 0.1\nscreenshot " + blocked + "/line.png\nwait 0.1\n");
    struct Case {
        const char* what;
        std::string args;
        int code;
        std::string named;
    };
    const Case cases[] = {
        {"screenshot", "--seconds 0.1 --screenshot " + blocked + "/shot.png", 1, blocked + "/shot.png"},
        {"dump", "--seconds 0.1 --dump " + blocked + "/state.json", 1, blocked + "/state.json"},
        {"sound recording", "--seconds 0.1 --record-audio " + blocked + "/band.wav", 1, blocked + "/band.wav"},
        {"a script's screenshot line", "--script " + Path("shoot.txt"), 1, blocked + "/line.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), c.code) << c.what << "\n" << Output();
        EXPECT_NE(Output().find(c.named), std::string::npos) << c.what << " is not named:\n" << Output();
    }

    struct Refusal {
        const char* what;
        std::string args;
        std::string named;
    };
    const Refusal refusals[] = {
        {"a data folder that is a file", "--data-dir " + Path("plain"), Path("plain")},
        {"a data folder that cannot be made", "--data-dir " + blocked, blocked},
        {"an empty scene name", "--data-dir " + Path("data") + " --scene ''", "--scene"},
    };
    for (const Refusal& r : refusals) {
        EXPECT_EQ(RunRaw("--headless --seconds 0.1 " + r.args), 2) << r.what << "\n" << Output();
        EXPECT_NE(Output().find(r.named), std::string::npos) << r.what << " is not named:\n" << Output();
    }
}

// The no-display run a newcomer gets from scripts/play: the band plays in its recording, and the
// player says where the files are in full.
TEST_F(PlayerRunTest, WithoutADisplayTheRunPlacesABandAndPrintsAbsolutePaths) {
    ASSERT_EQ(
        RunRaw("--scene NewYork --data-dir " + Path("data"), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"), 0)
        << Output();
    const std::string out = Output();
    EXPECT_NE(out.find("Screenshot: " + Path("bandstage-screenshot.png")), std::string::npos) << out;
    EXPECT_NE(out.find("Sound recording: " + Path("bandstage-recording.wav")), std::string::npos) << out;

    ClipResult band = LoadClip(Path("bandstage-recording.wav"));
    ASSERT_TRUE(band) << band.error().message;
    std::vector<float> s((*band)->Floats());
    const size_t perSecond = size_t((*band)->Frequency()) * size_t((*band)->Channels());
    ASSERT_GE(s.size(), perSecond * 8) << "the band needs time to be placed and heard";
    EXPECT_GT(Rms(s, s.size() - perSecond * 2, s.size()), 0.02) << "the last two seconds are the band playing";
}

}  // namespace
}  // namespace bs
