#pragma once
#include <string>

#include "engine/audio/AudioClip.h"

namespace bs {

// The outcome of decoding: a clip, or an error that names the source ("<path>: <reason>").
struct ClipResult {
    ClipPtr clip;
    std::string error;

    explicit operator bool() const { return clip != nullptr; }
    static ClipResult Fail(const std::string& source, const std::string& reason) {
        return {nullptr, source + ": " + reason};
    }
};

// Empty when `frames` at `rate` is within MAX_CLIP_SECONDS, else the reason to refuse the clip.
std::string CheckClipLength(size_t frames, int rate);

}  // namespace bs
