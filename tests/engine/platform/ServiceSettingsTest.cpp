/*
 * Loads settings files of many kinds and checks the values and warnings that come out. The rule
 * under test has two fallbacks: a missing file or member gives the ordinary defaults, while
 * something present but wrong gives the protective value, for that member alone or, if the file as
 * a whole can't be used, for all of them. Each case writes its file to a fixed path in the
 * temporary folder, loads it under a new log capture, and the file is removed again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"
#include "engine/platform/ServiceSettings.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

struct Expected {
    bool analytics;
    const char* url;
    bool gate;
    const char* ads;
};
// Expected when nothing was said: no file at all, or members left out.
constexpr Expected DEFAULTS{true, "", false, "house"};
// Expected when a file is there but can't be understood, so a broken file never switches on more
// than a correct one might have meant to.
constexpr Expected PROTECTIVE{false, "", true, "none"};

TEST(ServiceSettingsTest, TheFileSetsTheSwitchesAndAWrongMemberTakesItsProtectiveValue) {
    std::string path = (fs::temp_directory_path() / "bs-settings-test.json").string();
    struct Case {
        const char* text;  // nullptr: no file
        Expected expected;
        // One warning for each wrong or unknown member, and one in all for a file that is unusable
        // as a whole.
        size_t warnings;
    };
    const Case cases[] = {
        {nullptr, DEFAULTS, 0},
        {R"({"analytics": false, "promotionUrl": "http://127.0.0.1:8080/BannerInfo.json", "parentalGate": true,
             "ads": "none"})",
         {false, "http://127.0.0.1:8080/BannerInfo.json", true, "none"},
         0},
        {R"({"analytics": true, "parentalGate": false, "ads": "house"})", DEFAULTS, 0},
        // A member of the wrong kind: it was meant to say something, so it says the protective thing; the
        // members that read well keep their values.
        {R"({"analytics": "false", "parentalGate": false})", {false, "", false, "house"}, 1},
        {R"({"analytics": "no", "parentalGate": true})", {false, "", true, "house"}, 1},
        {R"({"parentalGate": 0})", {true, "", true, "house"}, 1},
        {R"({"ads": "network"})", {true, "", false, "none"}, 1},
        {R"({"promotionUrl": 5, "analytics": true})", {true, "", false, "house"}, 1},
        {R"({"analytcs": false})", DEFAULTS, 1},  // unknown: ignored with a warning, so the typo is seen
        // Present but unusable: protective values all round.
        {R"({"analytics": true)", PROTECTIVE, 1},
        {R"([1, 2])", PROTECTIVE, 1},
        {"", PROTECTIVE, 1},
    };
    for (const Case& c : cases) {
        // Clears the file of the previous row or of an earlier run; without this the first row
        // would not test a missing file.
        fs::remove(path);
        // Tests the pointer, not the text: the row with an empty string still creates a file, an
        // empty one, and expects protective values instead of defaults. The temporary stream
        // closes at the end of the statement, so the text is on disk before the load.
        if (c.text) std::ofstream(path) << c.text;
        // Made anew in each round, so the warning count starts at 0 for every row.
        LogCapture log;
        ServiceSettings s = ServiceSettings::Load(path);
        std::string name = c.text ? c.text : "(no file)";
        EXPECT_EQ(s.analytics, c.expected.analytics) << name;
        EXPECT_EQ(s.promotionUrl, c.expected.url) << name;
        EXPECT_EQ(s.parentalGate, c.expected.gate) << name;
        EXPECT_EQ(s.ads, c.expected.ads) << name;
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings) << name;
        for (auto& e : log.Entries())
            EXPECT_NE(e.message.find("Settings file " + path), std::string::npos) << e.message;
    }
    fs::remove(path);
}

// As root a file with no permissions still reads: "unreadable" here is what no user can read as a file.
TEST(ServiceSettingsTest, AFileThatIsThereButCannotBeReadKeepsTheProtectiveValues) {
    const fs::path dir = fs::temp_directory_path() / "bs-settings-unusable";
    const std::string path = (dir / "settings.json").string();
    struct Case {
        const char* label;
        // Puts the odd object at the path. An ASSERT inside it leaves only the lambda, not the
        // test.
        std::function<void()> make;
        const char* why;
    };
    // Two rows need care in the loader. A check that follows links would take the dangling link
    // for a missing file and give defaults; and opening a pipe for reading normally waits for a
    // writer, so it has to be turned down by its kind.
    const Case cases[] = {
        {"a folder", [&] { fs::create_directory(path); }, "is a folder, not a file"},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "is a named pipe, not a file"},
        {"a link to nothing", [&] { fs::create_symlink(dir / "gone.json", path); }, "No such file or directory"},
        {"too large",
         [&] {
             // Valid content at the front, so only the size can be the reason for refusal: 200 <<
             // 20 is 209715200 bytes, against a limit of 1 << 20, which is 1048576.
             std::ofstream(path) << R"({"analytics": true})";
             fs::resize_file(path, uintmax_t(200) << 20);  // sparse
         },
         "is 209715200 bytes; at most 1048576 are read"},
        {"zeros", [&] { std::ofstream(path) << std::string(512, '\0'); }, "a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The previous row may have left a folder, a pipe or a link at the path, so the whole
        // folder is removed and made again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        LogCapture log;
        ServiceSettings s = ServiceSettings::Load(path);
        EXPECT_FALSE(s.analytics);
        EXPECT_TRUE(s.parentalGate);
        EXPECT_EQ(s.ads, "none");
        EXPECT_EQ(s.promotionUrl, "");
        // An ASSERT, because the failure messages below read the first log entry and need it to
        // exist.
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Settings file " + path + " is unusable"))
            << log.Entries()[0].message;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.why)) << log.Entries()[0].message;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace bs
