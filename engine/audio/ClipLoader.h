#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFormat.h"

namespace bs {

// Decodes WAV, FLAC or Ogg Vorbis by the file's leading bytes (not its extension). Safe on any thread.
ClipResult DecodeClip(std::span<const uint8_t> bytes, const std::string& source, int targetRate = MIXER_RATE);

// Reads and decodes a file; errors carry the path.
ClipResult LoadClip(const std::string& path, int targetRate = MIXER_RATE);

// Empty when `frames` at `rate` is within MAX_CLIP_SECONDS, else the reason to refuse the clip.
std::string CheckClipLength(size_t frames, int rate);

// "assets/audio/loops/Tuba.wav" -> "Tuba".
std::string ClipNameFromPath(const std::string& path);

}  // namespace bs
