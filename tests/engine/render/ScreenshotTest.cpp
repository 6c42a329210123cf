/*
 * Draws a half-transparent quad offscreen, saves it as a PNG and loads it back to compare it with
 * the target, then checks that a failed save returns false and logs the path.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Quads.h"
#include "engine/render/Screenshot.h"

namespace bs {
namespace {

TEST(Screenshot, SavesWhatTheBackendDrewAndReportsFailure) {
    LogCapture log;
    OffscreenBackend backend(20, 10);
    DrawList list;
    AddRectQuad(list, 0, {5, 0, 5, 10}, {0, 1, 0, 0.5f});
    backend.BeginFrame(Color::Clear());
    backend.Draw(list);

    const auto file = std::filesystem::temp_directory_path() / "bs_offscreen_shot.png";
    ASSERT_TRUE(SaveScreenshot(backend, file.string()));
    BitmapResult shot = Bitmap::LoadPng(file.string());
    // Removed before the result is asserted, so a failed load leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(shot) << shot.error().message;
    EXPECT_TRUE((*shot) == backend.Target()) << "translucency survives the file";

    EXPECT_FALSE(SaveScreenshot(backend, "/nonexistent-dir/shot.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent-dir/shot.png"));
}

}  // namespace
}  // namespace bs
