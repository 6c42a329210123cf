/*
 * Writes one settings text per table row to a temporary file, loads it and compares the four
 * resulting settings and the number of warnings. The row without text covers a file that does not
 * exist, which gives the defaults silently.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/ServiceSettings.h"

namespace bs {
namespace {

TEST(ServiceSettingsTest, TheFileSetsTheSwitchesAndAnythingWrongFallsBackWithAWarning) {
    std::string path = (std::filesystem::temp_directory_path() / "bs-settings-test.json").string();
    struct Case {
        const char* text;  // nullptr: no file
        bool analytics;
        const char* url;
        bool gate;
        const char* ads;
        size_t warnings;
    };
    // A wrong value costs only its own key: "no" for analytics falls back to true while
    // parentalGate beside it still becomes true. Text that does not parse loses everything, so the
    // unclosed object keeps analytics true.
    const Case cases[] = {
        {nullptr, true, "", false, "house", 0},
        {R"({"analytics": false, "promotionUrl": "http://127.0.0.1:8080/BannerInfo.json", "parentalGate": true,
             "ads": "none"})",
         false, "http://127.0.0.1:8080/BannerInfo.json", true, "none", 0},
        {R"({"analytics": "no", "parentalGate": true})", true, "", true, "house", 1},
        {R"({"analytcs": false})", true, "", false, "house", 1},
        {R"({"ads": "network"})", true, "", false, "house", 1},
        {R"({"analytics": false)", true, "", false, "house", 1},
        {R"([1, 2])", true, "", false, "house", 1},
    };
    for (const Case& c : cases) {
        // Without this the nullptr row could find a file left by an aborted run.
        std::filesystem::remove(path);
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and closed before Load reads it.
        if (c.text) std::ofstream(path) << c.text;
        // A new capture for each row, or the warning counts would add up.
        LogCapture log;
        ServiceSettings s = ServiceSettings::Load(path);
        std::string name = c.text ? c.text : "(no file)";
        EXPECT_EQ(s.analytics, c.analytics) << name;
        EXPECT_EQ(s.promotionUrl, c.url) << name;
        EXPECT_EQ(s.parentalGate, c.gate) << name;
        EXPECT_EQ(s.ads, c.ads) << name;
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings) << name;
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace bs
