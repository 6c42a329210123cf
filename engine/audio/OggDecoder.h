#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioClip.h"

namespace bs {

// Decodes an Ogg Vorbis stream held in memory (mono or stereo), chained streams one after the other.
// The granule positions give the length to the frame: the front trim a first page asks for (of any
// length) and the end cut of the last. A file cut short (a partial last page, or no end-of-stream
// page) or with corrupt pages is an error, not a silently shorter clip.
// Resamples to targetRate (0 keeps the stream's rate).
ClipResult DecodeOgg(std::span<const uint8_t> bytes, const std::string& source, int targetRate = MIXER_RATE);

}  // namespace bs
