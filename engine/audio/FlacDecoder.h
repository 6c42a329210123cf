#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFormat.h"

namespace bs {

// Decodes a FLAC stream held in memory (mono or stereo, 4 to 32 bits) with libFLAC: the installed
// game's sounds, stored losslessly at about a third of their WAV size. The stream's own header gives
// the length: a file cut short, or one whose frames fail their checksums, is an error rather than a
// shorter or damaged clip. Resamples to targetRate (0 keeps the stream's rate).
ClipResult DecodeFlac(std::span<const uint8_t> bytes, const std::string& source, int targetRate = MIXER_RATE);

}  // namespace bs
