#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace bs {

class Bitmap;

// What a clip's header says about it.
struct VideoInfo {
    int width = 0;
    int height = 0;
    double frameRate = 0;    // pictures per second
    int64_t frameCount = 0;  // pictures in the clip
    bool hasAudio = false;

    // What the game plays at most: a larger picture is refused from the header, before any decoding.
    static constexpr int MAX_SIDE = 4096;
    static constexpr double MAX_FRAME_RATE = 240;

    double Length() const { return frameRate > 0 ? double(frameCount) / frameRate : 0; }
    // Whether a header's figures describe a clip the game plays; else false with the reason.
    bool Playable(std::string& error) const {
        if (width <= 0 || height <= 0) {
            error = "the file gives no picture size";
            return false;
        }
        if (width > MAX_SIDE || height > MAX_SIDE) {
            error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) + ", larger than " +
                    std::to_string(MAX_SIDE) + " on a side";
            return false;
        }
        if (!(frameRate > 0 && frameRate <= MAX_FRAME_RATE)) {
            error = "the file gives no usable frame rate";
            return false;
        }
        if (frameCount <= 0) {
            error = "the file holds no pictures";
            return false;
        }
        return true;
    }
};

// Reads one video file: its pictures one at a time as RGBA, and its whole sound track at the mixer's
// rate. Only MP4-family containers are opened, from a local file or over http(s): a downloaded file
// cannot make the reader open other files or addresses. Not thread-safe; one thread uses it.
class VideoFile {
public:
    enum class Next { Picture, End, Error };

    VideoFile();
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // Reads the container's header only (no decoding): enough for the length of a local MP4.
    // False with the reason when the file cannot be opened or says too little.
    static bool ProbeHeader(const std::string& location, VideoInfo& info, std::string& error);

    // Whether a local file opens as a playable video, from its header and index only (no decoding): a
    // regular file, an MP4 whose pictures fit the size limit and whose index lies inside the file (so a
    // file cut short, empty, of zeros or of text is refused). False with the reason.
    static bool Inspect(const std::string& path, VideoInfo& info, std::string& error);

    // Opens the file and its picture decoder; `cancel` (may be null) aborts a slow open or read. Waits
    // while the decoder's loading is deferred (DeferDecoder): call it on a worker thread.
    bool Open(const std::string& location, const std::atomic<bool>* cancel, std::string& error);
    const VideoInfo& Info() const { return _info; }

    // Decodes the next picture; `index` is its position in the clip, counted in pictures from 0. A
    // picture at convertFrom or later has its pixels converted into `out` (resized to the clip's
    // size) and `converted` set; an earlier one is late and only decoded (a dropped picture).
    Next DecodeNext(int64_t convertFrom, Bitmap& out, int64_t& index, bool& converted, std::string& error);
    // Back to the first picture.
    bool Rewind(std::string& error);

    // The whole sound track as interleaved 48 kHz stereo, laid on the pictures' time line and cut or
    // padded with silence to exactly `frames` frames. Opens the file a second time. False (with the
    // reason) when the sound cannot be decoded; a clip without sound gives true and silence.
    static bool DecodeSound(const std::string& location, int64_t frames, const std::atomic<bool>* cancel,
                            std::vector<float>& out, std::string& error);

    // Every thread that has called into this file's decoding (tests check the frame thread never does).
    const std::vector<std::thread::id>& Threads() const { return _threads; }

    // How the decoder is asked to open `location`: "file:<path>" for a path or file:// address, the
    // address itself for http(s).
    static std::string OpenName(const std::string& location);

    // --- the decoder (on the desktop a module loaded apart from the player, VideoModule.h) ---
    // Whether this build can decode video; waits while the decoder loads. False in the browser build
    // and when the module is missing (then every call here fails with a reason IsNoDecoder knows).
    static bool HasDecoder();
    // Starts loading the decoder on a worker thread (unless deferred); returns at once.
    static void RequestDecoder();
    // A windowed start: the decoder loads only once ReleaseDecoder is called (after the first frame);
    // until then a clip's worker waits for it, and RequestDecoder does nothing.
    static void DeferDecoder();
    static void ReleaseDecoder();
    // Whether HasDecoder would answer without waiting.
    static bool DecoderSettled();
    // Whether `error`, from a call here, says only that there is no decoder (which the log has said once).
    static bool IsNoDecoder(const std::string& error);

private:
    struct Impl;
    void NoteThread();

    std::unique_ptr<Impl> _impl;
    VideoInfo _info;
    std::vector<std::thread::id> _threads;
};

}  // namespace bs
