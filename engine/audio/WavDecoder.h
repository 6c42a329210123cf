#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioClip.h"

namespace bs {

// Decodes a RIFF/WAVE file held in memory with the content codecs' reader (engine/content/WavFile.h):
// PCM 8/16/24/32-bit, IEEE float 32/64-bit (plain or WAVE_FORMAT_EXTENSIBLE), mono or stereo; unknown
// chunks are skipped. Resamples to targetRate
// (0 keeps the file's rate). `source` names the file in error messages and gives the clip its name.
ClipResult DecodeWav(std::span<const uint8_t> bytes, const std::string& source, int targetRate = MIXER_RATE);

}  // namespace bs
