#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace bs {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The installed form of the build's sounds: FLAC in place of WAV (an Ogg build installs its Ogg set).
const std::string SOUND = std::string(BS_SOUND_EXTENSION) == ".wav" ? ".flac" : BS_SOUND_EXTENSION;

// `cmake --install` into a fresh folder, removed afterwards.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bandstage-install-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        prefix = pattern;
        const std::string install = "cmake --install " + std::string(BS_BUILD_DIR) + " --prefix " + prefix + " > " +
                                    prefix + "/install.txt 2>&1";
        ASSERT_EQ(std::system(install.c_str()), 0) << ReadText(prefix + "/install.txt");
    }
    void TearDown() override { fs::remove_all(prefix); }

    // Outside the system's prefixes the player goes to bin/ (the package puts it in /usr/games).
    std::string Player() const { return prefix + "/bin/bandstage"; }
    std::string Module() const { return prefix + "/" BS_VIDEO_MODULE_DIR "/bandstage-video.so"; }
    // Runs a player from another folder with no asset path set; its exit code, its log in `log`.
    int Run(const std::string& player, const std::string& args, std::string& log) const {
        const std::string out = prefix + "/run.txt";
        const std::string run = "cd / && env -u BS_ASSETS_DIR -u BS_VIDEO_MODULE " + player +
                                " --headless --data-dir " + prefix + "/data-" + std::to_string(++_runs) + " " + args +
                                " > " + out + " 2>&1";
        const int code = std::system(run.c_str());
        log = ReadText(out);
        return code;
    }

    std::string prefix;
    mutable int _runs = 0;
};

// The player there starts the intro from its own assets and plays its video with its own decoder, and
// the desktop entry, the icon and the package's papers are in place.
TEST_F(InstallTest, AnInstalledPlayerStartsTheIntroFromItsOwnAssets) {
    for (std::string file :
         {std::string("bin/bandstage"), std::string(BS_VIDEO_MODULE_DIR "/bandstage-video.so"),
          std::string("share/applications/bandstage.desktop"),
          std::string("share/icons/hicolor/256x256/apps/bandstage.png"),
          std::string("share/bandstage/assets/scenes/Intro.json"),
          std::string("share/bandstage/assets/video/Intro.mp4"), "share/bandstage/assets/audio/menu/Sea" + SOUND,
          std::string("share/bandstage/assets/rigs/Loading.json"), std::string("share/doc/bandstage/copyright"),
          std::string("share/doc/bandstage/changelog.gz"), std::string("share/man/man6/bandstage.6.gz")})
        EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;

    std::string log;
    ASSERT_EQ(Run(Player(), "--seconds 0.5 --dump " + prefix + "/start.json", log), 0) << log;
    std::ifstream in(prefix + "/start.json");
    nlohmann::json dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["scenes"][0]["name"], "Intro");
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_NE(log.find("Video decoder: " + Module()), std::string::npos) << "its own decoder, not the build's\n" << log;
    EXPECT_EQ(log.find("No video"), std::string::npos) << log;

    std::ifstream desktop(prefix + "/share/applications/bandstage.desktop");
    std::stringstream entry;
    entry << desktop.rdbuf();
    EXPECT_NE(entry.str().find("\nExec=bandstage\n"), std::string::npos);
    EXPECT_NE(entry.str().find("\nIcon=bandstage\n"), std::string::npos);
}

// The sounds are installed in one form only, and losslessly: a band placed on New York sounds, to the
// sample, as the build tree's player (from the WAVs) plays it.
TEST_F(InstallTest, TheInstalledSoundsPlayTheBandToTheSample) {
    size_t wavs = 0, sounds = 0;
    for (auto& e : fs::recursive_directory_iterator(prefix + "/share/bandstage/assets")) {
        wavs += e.path().extension() == ".wav";
        sounds += e.path().extension() == SOUND;
    }
    EXPECT_EQ(wavs, SOUND == ".wav" ? sounds : 0u);
    EXPECT_GT(sounds, 300u);
    if (SOUND != ".flac") GTEST_SKIP() << "an Ogg build's sounds are lossy";

    std::ofstream(prefix + "/band.txt") << "wait 2\nplace 0\nplace 2\nplace 5\nwait 3\n";
    const std::string args = "--scene NewYork --seconds 6 --script " + prefix + "/band.txt --record-audio ";
    std::string installedLog, builtLog;
    ASSERT_EQ(Run(Player(), args + prefix + "/installed.wav", installedLog), 0) << installedLog;
    ASSERT_EQ(Run(std::string(BS_BUILD_DIR) + "/app/bandstage", args + prefix + "/built.wav", builtLog), 0) << builtLog;
    EXPECT_EQ(installedLog.find("[error]"), std::string::npos) << installedLog;
    const std::string installed = ReadText(prefix + "/installed.wav"), built = ReadText(prefix + "/built.wav");
    ASSERT_GT(built.size(), 6u * 48000 * 2 * 2) << "six seconds of the band";
    EXPECT_TRUE(installed == built) << "the FLAC sounds play exactly as the WAVs";
}

// Without its video decoder the installed game says so once, hands over from the intro to the menu and
// goes on; it does not reach for the build tree's decoder either.
TEST_F(InstallTest, WithoutItsVideoDecoderTheInstalledGameGoesOnToTheMenu) {
    ASSERT_TRUE(fs::remove(Module()));
    std::string log;
    ASSERT_EQ(Run(Player(), "--seconds 3 --dump " + prefix + "/end.json", log), 0) << log;
    EXPECT_EQ(Count(log, "No video"), 1u) << log;
    EXPECT_NE(log.find(Module()), std::string::npos) << "the line says where it looked\n" << log;
    EXPECT_EQ(log.find("Video decoder:"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    std::ifstream in(prefix + "/end.json");
    nlohmann::json dump = nlohmann::json::parse(in);
    bool menu = false, intro = false;
    for (auto& scene : dump["scenes"]) {
        menu = menu || scene["name"] == "MainMenu";
        intro = intro || scene["name"] == "Intro";
    }
    EXPECT_TRUE(menu && !intro) << dump["scenes"].dump();
}

}  // namespace
}  // namespace bs
