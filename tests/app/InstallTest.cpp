/*
 * Installs the build with CMake into a new temporary folder, then runs the installed player
 * headless and checks what it leaves there: a state dump, a log and a desktop entry. The steps
 * depend on each other and on that one folder, so those that later steps need are ASSERTs and stop
 * the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace bs {
namespace {

namespace fs = std::filesystem;

// `cmake --install` into a fresh folder: the player there starts the intro from its own assets, run
// from another folder with no asset path set, and the desktop entry points at it.
TEST(InstallTest, AnInstalledPlayerStartsTheIntroFromItsOwnAssets) {
    // mkdtemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/bandstage-install-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string prefix = pattern;
    std::string install =
        "cmake --install " + std::string(BS_BUILD_DIR) + " --prefix " + prefix + " > " + prefix + "/install.txt 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0);
    for (std::string file :
         {"bin/bandstage", "share/applications/bandstage.desktop", "share/icons/hicolor/256x256/apps/bandstage.png",
          "share/bandstage/assets/scenes/Intro.json", "share/bandstage/assets/video/Intro.mp4",
          "share/bandstage/assets/audio/menu/Sea" BS_SOUND_EXTENSION, "share/bandstage/assets/rigs/Loading.json"})
        EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;

    // Leaving the working folder and unsetting BS_ASSETS_DIR means neither can lead the player to
    // other assets. The prefix is absolute, so the output paths still hold after the cd.
    std::string run = "cd / && env -u BS_ASSETS_DIR " + prefix + "/bin/bandstage --headless --data-dir " + prefix +
                      "/data --seconds 0.5 --dump " + prefix + "/start.json > " + prefix + "/run.txt 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0);
    std::ifstream in(prefix + "/start.json");
    nlohmann::json dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["scenes"][0]["name"], "Intro");
    std::ifstream log(prefix + "/run.txt");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str().find("[error]"), std::string::npos) << text.str();

    std::ifstream desktop(prefix + "/share/applications/bandstage.desktop");
    std::stringstream entry;
    entry << desktop.rdbuf();
    // The newlines on both sides make this match the whole line, so a path or an extra argument
    // after Exec= would fail.
    EXPECT_NE(entry.str().find("\nExec=bandstage\n"), std::string::npos);
    EXPECT_NE(entry.str().find("\nIcon=bandstage\n"), std::string::npos);
    fs::remove_all(prefix);
}

}  // namespace
}  // namespace bs
