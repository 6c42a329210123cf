/*
 * Exercises the process-wide application settings: which addresses reach the installed URL
 * handler, and how frame rate and sleep values are stored and read back. The state is static and
 * shared between tests, so the fixture resets it on both sides of each one.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace bs {
namespace {

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() { Application::Reset(); }
    ~ApplicationTest() override { Application::Reset(); }
    LogCapture log;
};

TEST_F(ApplicationTest, OpensOnlyWebUrlsThroughTheHandler) {
    std::vector<std::string> opened;
    Application::SetUrlHandler([&](const std::string& url) { opened.push_back(url); });
    struct Case {
        const char* url;
        bool accepted;
    };
    // The scheme is matched without regard to case, and it must be followed by a host without
    // spaces. A store link is refused here although its form is valid.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org/terms?lang=en", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://", false},
        {"https://exa mple.org", false},
        {"", false},
    };
    std::vector<std::string> expected;
    for (auto& c : cases) {
        EXPECT_EQ(Application::OpenURL(c.url), c.accepted) << c.url;
        if (c.accepted) expected.push_back(c.url);
        // A refusal must leave the last accepted address in place, so after the file row this is
        // still the upper-case one.
        EXPECT_EQ(Application::LastOpenedUrl(), expected.empty() ? "" : expected.back()) << c.url;
    }
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(log.Count(LogLevel::Error), 6u) << "each refusal is logged";
}

TEST_F(ApplicationTest, SettingsAreRecordedForThePlayer) {
    EXPECT_EQ(Application::TargetFrameRate(), -1);
    EXPECT_EQ(Application::SleepTimeout(), SleepTimeout::SystemSetting);
    Application::SetTargetFrameRate(60);
    Application::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(Application::SleepTimeout(), SleepTimeout::NeverSleep);
    Application::SetTargetFrameRate(0);
    // Stored as -1, the same value as before anything was set, so callers have just one value to
    // test for.
    EXPECT_EQ(Application::TargetFrameRate(), -1) << "0 or less is the platform's own pace";
    EXPECT_EQ(Application::Platform(), "Linux");
    EXPECT_EQ(Application::Version(), BS_VERSION);
    EXPECT_FALSE(Application::Version().empty());
}

}  // namespace
}  // namespace bs
