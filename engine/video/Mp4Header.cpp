/*
 * Learns a clip's size, length and sample layout from the MP4 box structure alone. The file's
 * top-level boxes are walked by seeking until moov is found, and only that box is loaded into
 * memory. Each trak inside it is then parsed into a Track through Span views, which point into the
 * loaded bytes and must not outlive them. The first video track supplies the picture facts, and on
 * request every track's furthest sample end is compared with the file size.
 */
#include "engine/video/Mp4Header.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace bs {

namespace {

constexpr uint64_t MAX_MOOV_BYTES = 32u << 20;  // a header larger than this is not one of ours

struct Span {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    // Comparing n with size - at, after at is known to fit, avoids the overflow that at + n could
    // hit on sizes taken from the file. The readers below check nothing, so a caller must ask Has
    // first.
    bool Has(uint64_t at, uint64_t n) const { return at <= size && n <= size - at; }
    uint32_t U32(uint64_t at) const {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    }
    uint64_t U64(uint64_t at) const { return uint64_t(U32(at)) << 32 | U32(at + 4); }
    uint16_t U16(uint64_t at) const { return uint16_t(data[at] << 8 | data[at + 1]); }
    Span Sub(uint64_t at, uint64_t n) const { return {data + at, n}; }
};

// The child boxes of `parent` with the given type, in order; a box that overruns its parent ends the list.
template <typename F>
bool EachBox(Span parent, std::string_view type, F&& f) {
    uint64_t at = 0;
    while (parent.Has(at, 8)) {
        uint64_t size = parent.U32(at);
        uint64_t header = 8;
        // A 32-bit size of 1 means the real size follows as 64 bits, making the header 16 bytes; 0
        // means the box runs to the end of its parent.
        if (size == 1) {
            if (!parent.Has(at, 16)) return false;
            size = parent.U64(at + 8);
            header = 16;
        } else if (size == 0) {
            size = parent.size - at;
        }
        // A size below the header's would make size - header wrap around, and a size of 0 reached
        // this way would stop the walk from advancing.
        if (size < header || !parent.Has(at, size)) return false;
        if (std::string_view(reinterpret_cast<const char*>(parent.data + at + 4), 4) == type)
            if (!f(parent.Sub(at + header, size - header))) return true;
        at += size;
    }
    return true;
}

// A missing box gives an empty Span, in which no further box is found and Has fails for any
// non-zero length. Lookups can therefore be chained without testing each step.
Span FirstBox(Span parent, std::string_view type) {
    Span found;
    EachBox(parent, type, [&](Span s) {
        found = s;
        return false;
    });
    return found;
}

struct Track {
    std::string handler;
    uint32_t timescale = 0;
    uint64_t duration = 0;
    int width = 0, height = 0;
    int64_t samples = 0;
    uint64_t indexEnd = 0;  // the furthest byte a sample reaches
    bool indexOk = false;
};

bool ReadTrack(Span trak, Track& t) {
    Span mdia = FirstBox(trak, "mdia");
    Span mdhd = FirstBox(mdia, "mdhd");
    Span hdlr = FirstBox(mdia, "hdlr");
    if (!mdhd.Has(0, 4) || !hdlr.Has(8, 4)) return false;
    // Version 1 stores two 64-bit times before the timescale and a 64-bit duration after it, so
    // the fields sit at 20 and 24 instead of 12 and 16.
    if (mdhd.data[0] == 1) {
        if (!mdhd.Has(20, 12)) return false;
        t.timescale = mdhd.U32(20);
        t.duration = mdhd.U64(24);
    } else {
        if (!mdhd.Has(12, 8)) return false;
        t.timescale = mdhd.U32(12);
        t.duration = mdhd.U32(16);
    }
    t.handler.assign(reinterpret_cast<const char*>(hdlr.data + 8), 4);
    Span stbl = FirstBox(FirstBox(mdia, "minf"), "stbl");
    // The first sample description: a visual one carries the picture size after 24 bytes.
    Span stsd = FirstBox(stbl, "stsd");
    if (t.handler == "vide" && stsd.Has(8, 8) && stsd.Has(16 + 24, 4)) {
        t.width = stsd.U16(16 + 24);
        t.height = stsd.U16(16 + 26);
    }
    // Sample sizes, chunk offsets and which samples each chunk holds: where every sample lies.
    Span stsz = FirstBox(stbl, "stsz"), stsc = FirstBox(stbl, "stsc");
    Span stco = FirstBox(stbl, "stco"), co64 = FirstBox(stbl, "co64");
    if (!stsz.Has(4, 8) || !stsc.Has(4, 4)) return false;
    const uint32_t fixed = stsz.U32(4);
    const uint64_t count = stsz.U32(8);
    // A non-zero fixed size applies to all samples and no table follows. Otherwise the table needs
    // 4 bytes per sample, computed in 64 bits so a 32-bit count can't overflow it.
    if (fixed == 0 && !stsz.Has(12, count * 4)) return false;
    t.samples = int64_t(count);
    const bool wide = co64.data != nullptr;
    Span offsets = wide ? co64 : stco;
    if (!offsets.Has(4, 4)) return false;
    const uint64_t chunks = offsets.U32(4);
    if (!offsets.Has(8, chunks * (wide ? 8 : 4))) return false;
    const uint64_t runs = stsc.U32(4);
    if (!stsc.Has(8, runs * 12)) return false;
    uint64_t sample = 0;
    for (uint64_t r = 0; r < runs && sample < count; ++r) {
        const uint64_t first = stsc.U32(8 + r * 12);
        const uint64_t perChunk = stsc.U32(8 + r * 12 + 4);
        // A run lasts until the next run's first chunk, and the final one to the last chunk. With
        // 5 chunks and runs (first 1, 3 per chunk) and (first 4, 2 per chunk), chunks 1 to 3 hold
        // 9 samples and chunks 4 and 5 hold 4.
        const uint64_t last = r + 1 < runs ? stsc.U32(8 + (r + 1) * 12) : chunks + 1;
        // Chunk numbers start at 1, so a first of 0 would make c - 1 below wrap around.
        if (first == 0 || last < first || perChunk == 0) return false;
        for (uint64_t c = first; c < last && c <= chunks && sample < count; ++c) {
            // Samples lie back to back from the chunk's offset: an offset of 1000 with sizes 200
            // and 300 ends at 1500.
            uint64_t at = wide ? offsets.U64(8 + (c - 1) * 8) : offsets.U32(8 + (c - 1) * 4);
            for (uint64_t k = 0; k < perChunk && sample < count; ++k, ++sample)
                at += fixed ? fixed : stsz.U32(12 + sample * 4);
            t.indexEnd = std::max(t.indexEnd, at);
        }
    }
    // False when the chunks run out before all counted samples have been placed.
    t.indexOk = sample == count;
    return true;
}

bool ReadMoov(std::FILE* f, uint64_t fileSize, std::vector<uint8_t>& moov, std::string& error) {
    uint64_t at = 0;
    uint8_t head[16];
    while (at + 8 <= fileSize) {
        if (std::fseek(f, long(at), SEEK_SET) != 0 || std::fread(head, 1, 8, f) != 8) break;
        Span h{head, 16};
        uint64_t size = h.U32(0), header = 8;
        if (size == 1) {
            if (std::fread(head + 8, 1, 8, f) != 8) break;
            size = h.U64(8);
            header = 16;
        } else if (size == 0) {
            size = fileSize - at;
        }
        if (size < header || size > fileSize - at) break;
        if (std::memcmp(head + 4, "moov", 4) == 0) {
            if (size - header > MAX_MOOV_BYTES) {
                error = "the file's header is too large";
                return false;
            }
            moov.resize(size - header);
            // The header reads left the file position just past the 8 or 16 header bytes, so the
            // body follows without a seek.
            if (std::fread(moov.data(), 1, moov.size(), f) != moov.size()) break;
            return true;
        }
        // Only the first box is tested, and a moov in first place has already been accepted above.
        if (at == 0 && std::memcmp(head + 4, "ftyp", 4) != 0) {
            error = "not an MP4 file";
            return false;
        }
        at += size;
    }
    error = at == 0 ? "not an MP4 file" : "the file has no complete header (moov)";
    return false;
}

}  // namespace

bool Mp4Header::Read(const std::string& path, bool checkIndex, VideoInfo& info, std::string& error) {
    info = {};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        return false;
    }
    if (st.st_size == 0) {
        error = "the file is empty";
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!ReadMoov(f.get(), uint64_t(st.st_size), bytes, error)) return false;
    Span moov{bytes.data(), bytes.size()};
    std::vector<Track> tracks;
    bool damaged = false;
    // A bad track doesn't stop the walk: it fails the file only if no video track is found or the
    // index is to be checked.
    EachBox(moov, "trak", [&](Span trak) {
        Track t;
        if (ReadTrack(trak, t))
            tracks.push_back(t);
        else
            damaged = true;
        return true;
    });
    // This points into tracks, which must not grow from here on.
    const Track* video = nullptr;
    for (const Track& t : tracks) {
        if (t.handler == "vide" && !video) video = &t;
        if (t.handler == "soun") info.hasAudio = true;
    }
    if (!video) {
        error = damaged ? "the file's header is damaged" : "the file has no video track";
        return false;
    }
    info.width = video->width;
    info.height = video->height;
    info.frameCount = video->samples;
    // 300 samples at timescale 30000 with duration 300300 give about 29.97 frames per second. A
    // zero timescale or duration leaves the rate as info = {} set it, for Playable to judge.
    if (video->timescale > 0 && video->duration > 0)
        info.frameRate = double(video->samples) * video->timescale / double(video->duration);
    if (!info.Playable(error)) return false;
    if (!checkIndex) return true;
    for (const Track& t : tracks) {
        if (!t.indexOk) {
            error = "the file's index is damaged";
            return false;
        }
        if (t.indexEnd > uint64_t(st.st_size)) {
            error = "the file is cut short: " + std::to_string(st.st_size) + " bytes, its index reaches " +
                    std::to_string(t.indexEnd);
            return false;
        }
    }
    if (damaged) {
        error = "the file's header is damaged";
        return false;
    }
    return true;
}

}  // namespace bs
