#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/render/Bitmap.h"

namespace bs {

// The game's own recorder: the band exactly as the mixer renders it (its output tapped sample for
// sample), with a small picture of the stage taken when it starts, kept as a song in the recordings
// folder (SongLibrary). Encoding and writing happen after the recording, off the audio thread and off
// the frame: on a thread of their own (in a page, in slices over the following frames). A failed write
// is one log line and leaves the earlier songs whole.
class SongRecorder : public EngineService {
public:
    static constexpr int THUMBNAIL_WIDTH = 256;
    static constexpr double MIN_SECONDS = 1.0;  // shorter recordings are not kept

    SongRecorder();
    ~SongRecorder() override;

    // Starts a recording of at most `seconds` of the stage `stage`; false when one is running already.
    bool Start(const std::string& stage, double seconds);
    // Ends the running recording early and keeps what it holds (less than MIN_SECONDS is not kept).
    void Stop();
    bool Recording() const { return _recording; }
    // 0 .. 1 of the recording's length so far.
    float Progress() const;
    // Frames kept so far and the mixer frame the first one was (-1 before any).
    int64_t Frames() const;
    int64_t StartFrame() const { return _startFrame; }
    // A finished recording is being encoded or written.
    bool Saving() const { return _job != nullptr; }
    // Waits for the one in flight (tests, the end of a run).
    void WaitForSave();
    // Songs kept and songs lost (a failed write) by this recorder.
    int Kept() const { return _kept; }
    int Lost() const { return _lost; }
    // What "DATE" says; the local clock unless a test sets its own.
    void SetClock(std::function<std::string()> clock) { _clock = std::move(clock); }

    void OnFramePhase(FramePhase phase) override;

    // A picture at most `width` wide, its aspect kept (a box filter).
    static Bitmap Shrink(const Bitmap& frame, int width);

private:
    struct Job;
    void Finish();
    void Collect();

    bool _recording = false;
    int64_t _startFrame = -1;
    std::string _stage;
    std::string _date;
    Bitmap _picture;
    std::unique_ptr<Job> _job;
    int _kept = 0, _lost = 0;
    std::function<std::string()> _clock;
};

}  // namespace bs
