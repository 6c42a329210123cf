#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace bs {
namespace ogg {
class VorbisStream;
}

// What a recording of the band carries besides its sound, in the Ogg Vorbis comment header: the stage
// (BANDSTAGE_STAGE, also as TITLE), the date (DATE, "YYYY-MM-DD HH:MM") and a small PNG picture of the
// stage (METADATA_BLOCK_PICTURE), so the file is one ordinary song with its cover wherever it is played.
struct SongTags {
    std::string stage;
    std::string date;
    std::vector<uint8_t> picture;  // PNG bytes; may be empty
};

// Encodes interleaved stereo as Ogg Vorbis with the tags, a piece at a time (so a page can spread the
// work over frames). Throws std::runtime_error on failure.
class SongEncoder {
public:
    SongEncoder(int rate, const SongTags& tags);
    ~SongEncoder();
    void Feed(std::span<const float> stereo);
    std::vector<uint8_t> Finish();

private:
    std::unique_ptr<ogg::VorbisStream> _stream;
};

// All at once.
std::vector<uint8_t> EncodeSong(std::span<const float> stereo, int rate, const SongTags& tags);

// The tags of a recording the game made. A file that is not Ogg Vorbis, is cut short (no end-of-stream
// page) or carries no stage is an ErrorKind::Format error naming source.
Result<SongTags> ReadSongTags(std::span<const uint8_t> bytes, const std::string& source);

// Base64 as the comment header carries pictures (standard alphabet, padded). Decode fails on anything else.
std::string EncodeBase64(std::span<const uint8_t> bytes);
bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out);

}  // namespace bs
