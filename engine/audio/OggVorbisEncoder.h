#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace bs::ogg {

struct VorbisOptions {
    // 0.5 (about 75 kbit/s for our mono sounds) keeps the loops clean on headphones.
    float quality = 0.5f;
    // The samples are a loop that plays over and over: its seam is coded like the middle of the sound.
    bool loop = false;
    uint32_t serial = 0x42534F47u;  // fixed, so a build gives the same bytes every time
    // The stream's comment header: (name, value) pairs, after the encoder's own.
    std::vector<std::pair<std::string, std::string>> tags;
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

// The same codec fed a piece at a time, for a sound that is encoded in slices (a page encodes a
// recording over several frames; a desktop on a thread of its own). No loop context: a plain sound.
// Throws std::runtime_error on failure, like EncodeVorbis.
class VorbisStream {
public:
    VorbisStream(int channels, int rate, const VorbisOptions& options);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    // Whole frames of interleaved samples.
    void Feed(std::span<const float> interleaved);
    // Ends the stream and hands over its bytes; the stream takes nothing more.
    std::vector<uint8_t> Finish();

private:
    struct State;
    std::unique_ptr<State> _state;
    int _channels;
};

}  // namespace bs::ogg
