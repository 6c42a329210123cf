#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/input/Camera.h"
#include "engine/render/Bitmap.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/runtime/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/ffmpeg/VideoWriter.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {

// A known clip: picture i shows i in binary as eight bars across its lower half (bar 0 on the left,
// white for a set bit), and its upper half is white on the "flash" pictures, dark otherwise. The
// sound is silent but for a short loud tone that starts exactly when each flash picture starts.
struct KnownClip {
    int width = 320;
    int height = 240;
    int frameRate = 30;
    int frames = 45;
    std::vector<int> flashes = {15, 30};
    bool withSound = true;

    bool IsFlash(int i) const {
        for (int f : flashes)
            if (i >= f && i < f + 3) return true;
        return false;
    }
    Bitmap Picture(int i) const;
    std::vector<float> Sound() const;
    // Writes the clip; the test fails on an error.
    void Write(const std::string& path) const;
};

// What a drawn frame (or decoded picture) shows: the index read from the bars, and the flash.
struct SeenPicture {
    int index = -1;  // -1: the bars are not clean black and white (no clip picture)
    bool flash = false;
};
SeenPicture Read(const Bitmap& frame);

// An engine drawing into a 320 x 240 offscreen image, with an Image over the whole canvas for the
// video, its sound rendered offline and recorded. Clips are written into a fresh folder per test.
class VideoFixture : public EngineFixture {
protected:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 240;
    // What the screen image reads as without the video: its own flat white, every bar set.
    static constexpr int NO_VIDEO = 255;

    VideoFixture();
    ~VideoFixture() override;

    // Writes the clip into the test's folder and returns its full path.
    std::string WriteClip(const std::string& name, const KnownClip& clip = {});
    // A player on the full-screen image, on a URL (a full path) that does not play on awake.
    VideoPlayer* MakePlayer(const std::string& url);
    // The frame drawn by the last Step.
    const Bitmap& Drawn() const { return backend->Target(); }
    SeenPicture SeenNow() const { return Read(Drawn()); }
    // Steps one frame at a time until the player is prepared or failed (at most `limit` frames).
    void StepUntilPrepared(VideoPlayer* player, int limit = 600);

    std::filesystem::path folder;
    std::unique_ptr<OffscreenBackend> backend;
    Image* screen = nullptr;
};

}  // namespace bs::test
