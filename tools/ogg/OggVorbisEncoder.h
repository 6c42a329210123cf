#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace bs::ogg {

struct VorbisOptions {
    // 0.5 (about 75 kbit/s for our mono sounds) keeps the loops clean on headphones.
    float quality = 0.5f;
    // The samples are a loop that plays over and over: its seam is coded like the middle of the sound.
    bool loop = false;
    uint32_t serial = 0x42534F47u;  // fixed, so a build gives the same bytes every time
};

// Encodes float samples (-1..1, interleaved) as one Ogg Vorbis stream at a variable-bitrate quality
// (-0.1 .. 1.0, libvorbisenc's scale). The stream's last granule position is the exact frame count,
// so a decoder that honours it gives back exactly as many frames as went in, the first one first.
// The same samples and options give the same bytes. Throws std::runtime_error on failure.
// How much of a loop's other end is coded on each side of it: two of the longest Vorbis blocks at
// 48 kHz, so every block that touches the loop sees the sound it is played next to.
constexpr size_t LOOP_CONTEXT_FRAMES = 4096;

std::vector<uint8_t> EncodeVorbis(std::span<const float> interleaved, int channels, int rate,
                                  const VorbisOptions& options);

}  // namespace bs::ogg
