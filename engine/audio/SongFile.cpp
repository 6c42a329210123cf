/*
 * Packs a stereo mix and its tags into an Ogg Vorbis file, and reads the tags back without
 * decoding any sound. For writing, the picture is wrapped in a binary block, turned into Base64
 * text and handed to the Vorbis stream with the other tags in the constructor, so the tags are
 * settled before the first Feed(); Finish() then yields the bytes. Reading goes the other way:
 * check that the stream is whole, parse its first two header packets, then undo the Base64 and the
 * block.
 */
#include "engine/audio/SongFile.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstring>
#include <string_view>

#include "engine/audio/OggVorbisEncoder.h"

namespace bs {
namespace {

constexpr const char* STAGE_TAG = "BANDSTAGE_STAGE";
constexpr const char* PICTURE_TAG = "METADATA_BLOCK_PICTURE";
constexpr uint32_t FRONT_COVER = 3;
constexpr const char* BASE64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Most significant byte first, as GetU32() reads it: 9 goes out as 00 00 00 09.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

bool GetU32(std::span<const uint8_t> in, size_t& at, uint32_t& v) {
    // The size is tested first because in.size() - 4 would wrap to a huge number for a span
    // shorter than four bytes.
    if (in.size() < 4 || at > in.size() - 4) return false;
    v = uint32_t(in[at]) << 24 | uint32_t(in[at + 1]) << 16 | uint32_t(in[at + 2]) << 8 | in[at + 3];
    at += 4;
    return true;
}

// The picture block the comment header carries: type, mime, description, size, colours, the data.
std::vector<uint8_t> PictureBlock(std::span<const uint8_t> png) {
    // The fields before the data take 41 bytes: 4 for the type, 4 + 9 for the mime, 4 for the
    // empty description, 16 for the four zeros and 4 for the data size.
    std::vector<uint8_t> out;
    const std::string mime = "image/png";
    PutU32(out, FRONT_COVER);
    PutU32(out, uint32_t(mime.size()));
    out.insert(out.end(), mime.begin(), mime.end());
    PutU32(out, 0);                              // no description
    for (int i = 0; i < 4; ++i) PutU32(out, 0);  // width, height, depth, colours: read from the PNG itself
    PutU32(out, uint32_t(png.size()));
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

// Walks the fields in the order PictureBlock() writes them and keeps only the data. Each length is
// compared with what is left of the block, because at + len could wrap where size_t has 32 bits.
// png changes only after every check has passed.
bool PictureData(std::span<const uint8_t> block, std::vector<uint8_t>& png) {
    size_t at = 0;
    uint32_t type, len;
    if (!GetU32(block, at, type) || !GetU32(block, at, len) || len > block.size() - at) return false;
    at += len;  // mime
    if (!GetU32(block, at, len) || len > block.size() - at) return false;
    at += len;  // description
    uint32_t skip;
    for (int i = 0; i < 4; ++i)
        if (!GetU32(block, at, skip)) return false;
    if (!GetU32(block, at, len) || len > block.size() - at) return false;
    png.assign(block.begin() + std::ptrdiff_t(at), block.begin() + std::ptrdiff_t(at + len));
    return true;
}

// The last page of a whole stream says so; a file cut short ends elsewhere.
bool EndsWithLastPage(std::span<const uint8_t> bytes) {
    // Searches backwards from the last position where a 27-byte page header still fits. i is
    // unsigned, so the test for 0 at the bottom has to come before the decrement.
    for (size_t i = bytes.size() >= 27 ? bytes.size() - 27 : 0;; --i) {
        if (i + 27 <= bytes.size() && std::memcmp(bytes.data() + i, "OggS", 4) == 0) {
            // Byte 26 counts the segments and the table behind the header holds their lengths.
            // With two segments of 255 and 10 bytes the page takes 27 + 2 + 265 = 294 bytes, and
            // it must stop exactly where the file does. Bit 0x04 of byte 5 marks the last page of
            // a stream.
            const size_t segments = bytes[i + 26];
            if (i + 27 + segments > bytes.size()) return false;
            size_t body = 0;
            for (size_t s = 0; s < segments; ++s) body += bytes[i + 27 + s];
            return (bytes[i + 5] & 0x04) != 0 && i + 27 + segments + body == bytes.size();
        }
        // A page has at most 27 + 255 + 255 * 255 = 65307 bytes, so a header further back cannot
        // belong to one that reaches the end.
        if (i == 0 || bytes.size() - i > 65536 + 300) return false;
    }
}

}  // namespace

std::string EncodeBase64(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes missing from the last group count as zero and their characters become '='. The
        // single byte 0x4D gives n = 0x4D0000, the indices 19 and 16, and so "TQ==".
        const uint32_t n = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += BASE64[n >> 18 & 63];
        out += BASE64[n >> 12 & 63];
        out += i + 1 < bytes.size() ? BASE64[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? BASE64[n & 63] : '=';
    }
    return out;
}

// On failure out may hold the groups decoded so far, so go by the result and not by the contents.
// Empty text succeeds with no bytes.
bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    auto value = [](char c) -> int {
        // strchr also finds the string's closing zero, so without this test a zero character would
        // pass as index 64.
        const char* p = c ? std::strchr(BASE64, c) : nullptr;
        return p ? int(p - BASE64) : -1;
    };
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding counts only at the end of the last group; a '=' anywhere else is looked up, not
        // found and refused. "TQ==" has pad 2, so v becomes 19, 16, 0, 0 and only the first byte,
        // 0x4D, is kept.
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        int v[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = k >= 4 - pad ? 0 : value(text[i + size_t(k)]);
            if (v[k] < 0) return false;
        }
        const uint32_t n = uint32_t(v[0]) << 18 | uint32_t(v[1]) << 12 | uint32_t(v[2]) << 6 | uint32_t(v[3]);
        out.push_back(uint8_t(n >> 16));
        if (pad < 2) out.push_back(uint8_t(n >> 8));
        if (pad < 1) out.push_back(uint8_t(n));
    }
    return true;
}

SongEncoder::SongEncoder(int rate, const SongTags& tags) {
    ogg::VorbisOptions options;
    options.quality = 0.6f;
    // ReadSongTags() takes the stage from STAGE_TAG and ignores TITLE, so an ordinary song with a
    // title does not pass as a recording.
    options.tags = {{"TITLE", tags.stage}, {STAGE_TAG, tags.stage}, {"DATE", tags.date}};
    if (!tags.picture.empty()) options.tags.emplace_back(PICTURE_TAG, EncodeBase64(PictureBlock(tags.picture)));
    _stream = std::make_unique<ogg::VorbisStream>(2, rate, options);
}

SongEncoder::~SongEncoder() = default;

void SongEncoder::Feed(std::span<const float> stereo) { _stream->Feed(stereo); }

std::vector<uint8_t> SongEncoder::Finish() { return _stream->Finish(); }

std::vector<uint8_t> EncodeSong(std::span<const float> stereo, int rate, const SongTags& tags) {
    SongEncoder encoder(rate, tags);
    encoder.Feed(stereo);
    return encoder.Finish();
}

Result<SongTags> ReadSongTags(std::span<const uint8_t> bytes, const std::string& source) {
    auto fail = [&](const std::string& why) { return Error::In(ErrorKind::Format, source, why); };
    if (bytes.size() < 27 || std::memcmp(bytes.data(), "OggS", 4) != 0) return fail("not an Ogg file");
    // The headers of a truncated file could still parse, so its end is checked before them.
    if (!EndsWithLastPage(bytes)) return fail("cut short (the stream has no end)");

    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    bool streamReady = false;
    // Frees the library state on every return below. The stream may be cleared only once
    // ogg_stream_init() has succeeded, hence the pointer to a flag that is still false here.
    struct Closer {
        ogg_sync_state* sync;
        ogg_stream_state* stream;
        vorbis_info* info;
        vorbis_comment* comment;
        bool* ready;
        ~Closer() {
            if (*ready) ogg_stream_clear(stream);
            vorbis_comment_clear(comment);
            vorbis_info_clear(info);
            ogg_sync_clear(sync);
        }
    } closer{&sync, &stream, &info, &comment, &streamReady};

    // The whole file goes in at once, so a later 0 from ogg_sync_pageout() means that no page is
    // left, not that more input is due.
    char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
    if (!buffer) return fail("the Ogg data could not be read");
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, long(bytes.size()));
    int headers = 0;
    ogg_page page;
    // The identification header comes first and the comment header second; the third, with the
    // codebooks, is not needed for tags. A comment header with a picture can span several pages,
    // so pages are fed in until its packet is complete.
    while (headers < 2) {
        const int got = ogg_sync_pageout(&sync, &page);
        if (got == 0) return fail("no Vorbis headers");
        if (got < 0) return fail("corrupt Ogg data");
        if (!streamReady) {
            if (ogg_stream_init(&stream, ogg_page_serialno(&page)) != 0) return fail("corrupt Ogg data");
            streamReady = true;
        }
        if (ogg_stream_pagein(&stream, &page) != 0) return fail("corrupt Ogg data");
        ogg_packet packet;
        while (headers < 2 && ogg_stream_packetout(&stream, &packet) == 1) {
            if (vorbis_synthesis_headerin(&info, &comment, &packet) != 0) return fail("not an Ogg Vorbis stream");
            ++headers;
        }
    }
    SongTags tags;
    for (int i = 0; i < comment.comments; ++i) {
        const std::string_view entry(comment.user_comments[i], size_t(comment.comment_lengths[i]));
        const size_t eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        std::string name(entry.substr(0, eq));
        // Vorbis field names ignore case. The cast is needed because toupper is undefined for
        // negative char values.
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        const std::string_view value = entry.substr(eq + 1);
        if (name == STAGE_TAG) tags.stage = value;
        if (name == "DATE") tags.date = value;
        if (name == PICTURE_TAG) {
            std::vector<uint8_t> block;
            // A picture that cannot be read costs the song its cover, not its place among the
            // recordings.
            if (!DecodeBase64(value, block) || !PictureData(block, tags.picture)) tags.picture.clear();
        }
    }
    if (tags.stage.empty()) return fail("not a recording of the band (no stage named)");
    return tags;
}

}  // namespace bs
