/*
 * Turns a melody into a one-track MIDI file, and MIDI files back into a melody. The encoder makes
 * two events per note at absolute ticks, sorts them and writes the gaps between them. The decoder
 * pairs note-ons with note-offs in ticks and gathers tempo changes on the way; it converts to
 * seconds only after the last track, because a tempo change in one track applies to the others
 * too. Decoding failures travel as exceptions and become Errors in DecodeMidi and ReadVarLen,
 * while the encoder throws invalid_argument to its caller.
 */
#include "engine/content/Midi.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/content/ByteIo.h"
#include "engine/io/AtomicFile.h"

namespace bs::content {

namespace {

constexpr uint32_t DEFAULT_MICROS_PER_QUARTER = 500000;  // 120 BPM, the file format's default
// Highest absolute tick accepted. It fits in uint32_t, so narrowing after the check loses nothing.
constexpr uint64_t MAX_TRACK_TICKS = 0x7FFFFFFF;

// A channel message at an absolute tick; delta times are worked out only once all events are
// sorted.
struct TimedEvent {
    uint32_t tick;
    int order;  // at one tick: note-offs before note-ons, so a repeated pitch restarts cleanly
    std::vector<uint8_t> bytes;
};

// A refusal inside the decoder; DecodeMidi turns it into the Error, so it never leaves this file.
struct Fault {
    ErrorKind kind;
    std::string reason;
};

[[noreturn]] void Malformed(const std::string& reason) { throw Fault{ErrorKind::Format, reason}; }

// Reads seven bits per byte, highest group first: 0x81 0x48 gives (1 << 7) | 0x48 = 200. pos ends
// up after the last byte consumed, on failure as well.
uint32_t VarLen(std::span<const uint8_t> bytes, size_t& pos) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos >= bytes.size()) Malformed("MIDI: truncated variable-length value");
        uint8_t b = bytes[pos++];
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) return value;
    }
    Malformed("MIDI: variable-length value longer than 4 bytes");
}

Melody Decode(std::span<const uint8_t> bytes);

}  // namespace

Result<uint32_t> ReadVarLen(std::span<const uint8_t> bytes, size_t& pos) {
    try {
        return VarLen(bytes, pos);
    } catch (const Fault& f) {
        // pos has already moved, so the location is where reading stopped and not where the
        // quantity began.
        return Error{f.kind, f.reason, {}, "byte " + std::to_string(pos), f.reason};
    }
}

void PutVarLen(std::vector<uint8_t>& out, uint32_t value) {
    if (value > 0x0FFFFFFF) throw std::invalid_argument("MIDI: variable-length value too large");
    // The check above limits the value to 28 bits, which is four groups of seven.
    uint8_t groups[4];
    int count = 0;
    // Tests at the end so that zero still produces one byte.
    do {
        groups[count++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value);
    // Groups were collected lowest first, so they go out in reverse: 200 is stored as 0x48, 1 and
    // written as 0x81 0x48. Only the final byte, i == 0, lacks the continuation bit.
    for (int i = count - 1; i >= 0; --i) out.push_back(uint8_t(groups[i] | (i ? 0x80 : 0)));
}

std::vector<uint8_t> EncodeMidi(const Melody& melody, const MidiOptions& options) {
    if (options.ticksPerQuarter <= 0 || options.ticksPerQuarter > 0x7FFF)
        throw std::invalid_argument("MIDI: ticks per quarter must be 1..32767");
    if (options.channel < 0 || options.channel > 15) throw std::invalid_argument("MIDI: channel must be 0..15");
    if (!(melody.tempo > 0)) throw std::invalid_argument("MIDI: tempo must be positive");
    const uint8_t ch = uint8_t(options.channel);
    // Zero is kept out because a note-on with velocity 0 means note-off.
    const uint8_t velocity = uint8_t(std::clamp(options.velocity, 1, 127));
    // At 120 BPM and 480 ticks per quarter this is 960, so 0.5 seconds lands on tick 480.
    const double ticksPerSecond = melody.tempo / 60.0 * options.ticksPerQuarter;
    auto toTick = [&](double seconds) { return uint32_t(std::max(0.0, std::round(seconds * ticksPerSecond))); };

    std::vector<TimedEvent> events;
    for (const auto& n : melody.notes) {
        if (n.note < 0 || n.note > 127) throw std::invalid_argument("MIDI: note number out of range");
        uint32_t on = toTick(n.onset);
        // Rounds the end time itself, not the length, so on and off stay on one grid. A note lasts
        // at least one tick: with both events at the same tick, the note-off would sort ahead of
        // its own note-on and leave the note hanging.
        uint32_t off = std::max(on + 1, toTick(n.onset + n.length));
        events.push_back({on, 1, {uint8_t(0x90 | ch), uint8_t(n.note), velocity}});
        events.push_back({off, 0, {uint8_t(0x80 | ch), uint8_t(n.note), 0x40}});
    }
    // Stability keeps events with equal tick and order in melody order, so the same melody gives
    // the same bytes.
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return std::tie(a.tick, a.order) < std::tie(b.tick, b.order); });

    std::vector<uint8_t> track;
    // Every track event starts with a delta time; zero keeps the setup events at the very start.
    PutVarLen(track, 0);
    track.insert(track.end(), {0xFF, 0x03});
    PutVarLen(track, uint32_t(melody.instrument.size()));
    track.insert(track.end(), melody.instrument.begin(), melody.instrument.end());
    // Tempo is stored as microseconds per quarter note: 120 BPM gives 500000.
    const uint32_t micros = uint32_t(std::lround(60'000'000.0 / melody.tempo));
    PutVarLen(track, 0);
    track.insert(track.end(), {0xFF, 0x51, 0x03});
    PutBe(track, micros, 3);
    PutVarLen(track, 0);
    // The denominator is written as a power of two, so the bytes 4, 2 mean 4 over 2^2.
    track.insert(track.end(), {0xFF, 0x58, 0x04, 4, 2, 24, 8});  // 4/4
    if (options.program >= 0) {
        PutVarLen(track, 0);
        track.insert(track.end(), {uint8_t(0xC0 | ch), uint8_t(std::clamp(options.program, 0, 127))});
    }
    uint32_t last = 0;
    for (const auto& e : events) {
        // Sorting guarantees that the difference is not negative. Events at ticks 480 and 720 are
        // written with deltas 480 and 240.
        PutVarLen(track, e.tick - last);
        last = e.tick;
        track.insert(track.end(), e.bytes.begin(), e.bytes.end());
    }
    PutVarLen(track, 0);
    // Decode refuses a track that lacks this end-of-track event.
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> out;
    PutTag(out, "MThd");
    PutBe(out, 6, 4);
    PutBe(out, 0, 2);  // format 0
    PutBe(out, 1, 2);  // one track
    PutBe(out, uint32_t(options.ticksPerQuarter), 2);
    PutTag(out, "MTrk");
    // The length precedes the data, which is why the track was built in a buffer of its own.
    PutBe(out, uint32_t(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

namespace {

Melody Decode(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    // 14 bytes cover the tag, the size and the three fields, so shorter input is reported as a
    // missing header and not as truncation.
    if (r.Remaining() < 14 || r.Tag("header tag") != "MThd") Malformed("MIDI: missing MThd header");
    uint32_t headerSize = r.Be(4, "header size");
    if (headerSize < 6) Malformed("MIDI: header chunk too small");
    uint32_t format = r.Be(2, "format");
    uint32_t trackCount = r.Be(2, "track count");
    uint32_t division = r.Be(2, "division");
    // A header may be longer than the six bytes used here; the next chunk is found only if the
    // surplus is passed over. The size check above keeps the subtraction from wrapping.
    r.Skip(headerSize - 6, "header extra");
    if (format > 1) throw Fault{ErrorKind::Unsupported, "MIDI: format " + std::to_string(format) + " is not supported"};
    if (division & 0x8000) throw Fault{ErrorKind::Unsupported, "MIDI: SMPTE time division is not supported"};
    if (division == 0) Malformed("MIDI: zero ticks per quarter");

    Melody melody;
    bool haveName = false;
    std::map<uint32_t, uint32_t> tempoAt;  // tick -> microseconds per quarter; first one set per tick wins
    struct RawNote {
        uint32_t on, off;
        int note;
    };
    std::vector<RawNote> raw;

    uint32_t tracksRead = 0;
    // Reading stops at the announced number of tracks; whatever follows them is ignored.
    while (!r.AtEnd() && tracksRead < trackCount) {
        std::string id = r.Tag("chunk id");
        uint32_t size = r.Be(4, "chunk size");
        auto chunk = r.Take(size, "track data");
        if (id != "MTrk") continue;  // unknown chunks are skipped, as the format asks
        ++tracksRead;
        // Created anew for each track, so a note-off cannot end a note begun in another track.
        std::map<int, std::deque<uint32_t>> open;  // (channel << 8 | note) -> note-on ticks
        size_t pos = 0;
        uint32_t tick = 0;
        // Zero means that no running status is in force.
        uint8_t status = 0;
        bool ended = false;
        auto need = [&](size_t n) {
            // pos never passes the end of the chunk, so this subtraction cannot wrap.
            if (chunk.size() - pos < n) Malformed("MIDI: truncated event");
        };
        while (pos < chunk.size() && !ended) {
            // Ticks add up per event; a track that runs past 2^31 ticks (days of music) is corrupt, and
            // letting the counter wrap would put notes at negative times.
            uint64_t next = uint64_t(tick) + VarLen(chunk, pos);
            if (next > MAX_TRACK_TICKS) Malformed("MIDI: the track runs past " + std::to_string(MAX_TRACK_TICKS) + " ticks");
            tick = uint32_t(next);
            need(1);
            // Looked at without advancing: below 0x80 it is already the first data byte of a
            // message that reuses the last status.
            uint8_t b = chunk[pos];
            if (b & 0x80) {
                ++pos;
                if (b < 0xF0) status = b;  // running status applies to channel messages only
            } else {
                if (!status) Malformed("MIDI: running status without a status byte");
                b = status;
            }
            if (b == 0xFF) {
                need(1);
                uint8_t type = chunk[pos++];
                uint32_t len = VarLen(chunk, pos);
                need(len);
                auto data = chunk.subspan(pos, len);
                pos += len;
                // The loop ends after this event, and any bytes left in the chunk are ignored.
                if (type == 0x2F) ended = true;
                if (type == 0x51) {
                    if (len != 3) Malformed("MIDI: tempo event must hold 3 bytes");
                    uint32_t micros = (uint32_t(data[0]) << 16) | (uint32_t(data[1]) << 8) | data[2];
                    if (micros == 0) Malformed("MIDI: zero tempo");
                    tempoAt.try_emplace(tick, micros);
                }
                if (type == 0x03 && !haveName) {
                    melody.instrument.assign(data.begin(), data.end());
                    haveName = true;
                }
                // Cancels running status, so the next event has to bring its own status byte.
                status = 0;
                continue;
            }
            if (b == 0xF0 || b == 0xF7) {
                uint32_t len = VarLen(chunk, pos);
                need(len);
                pos += len;
                status = 0;
                continue;
            }
            if (b >= 0xF0) Malformed("MIDI: unexpected system message in a track");
            const int kind = b & 0xF0;
            const int channel = b & 0x0F;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two.
            const size_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            need(dataBytes);
            uint8_t d1 = chunk[pos], d2 = dataBytes == 2 ? chunk[pos + 1] : 0;
            pos += dataBytes;
            if ((d1 | d2) & 0x80) Malformed("MIDI: data byte with the high bit set");
            // Channel 1 with note 60 gives 0x13C; masking with 0xFF gets the note back for hanging
            // notes.
            const int key = (channel << 8) | d1;
            if (kind == 0x90 && d2 > 0) {
                open[key].push_back(tick);
            } else if (kind == 0x80 || kind == 0x90) {
                auto it = open.find(key);
                if (it != open.end() && !it->second.empty()) {
                    // The oldest open note-on is closed first: ons at 0 and 240 with offs at 480
                    // and 720 give 0 to 480 and 240 to 720. A note-off with nothing open is
                    // ignored.
                    raw.push_back({it->second.front(), tick, d1});
                    it->second.pop_front();
                }
            }
        }
        if (!ended) Malformed("MIDI: track without end-of-track event");
        for (auto& [key, ticks] : open)
            for (uint32_t on : ticks) raw.push_back({on, tick, key & 0xFF});  // hanging notes end with the track
    }
    if (tracksRead < trackCount) Malformed("MIDI: fewer tracks than the header announces");

    // Ticks to seconds through the tempo map.
    if (tempoAt.empty() || tempoAt.begin()->first != 0) tempoAt.try_emplace(0, DEFAULT_MICROS_PER_QUARTER);
    // From here on the map is not empty and its first entry is at tick 0, which the walk below
    // relies on.
    melody.tempo = 60'000'000.0 / tempoAt.begin()->second;
    // Adds up the time of each tempo segment before the tick. With 480 ticks per quarter, 500000
    // from tick 0 and 250000 from tick 480, tick 960 is 0.5 + 0.25 = 0.75 seconds.
    auto seconds = [&](uint32_t tick) {
        double t = 0;
        auto it = tempoAt.begin();
        while (true) {
            auto next = std::next(it);
            // In the last segment the end is the tick itself, so the loop returns before it could
            // step beyond the map.
            uint32_t segmentEnd = (next == tempoAt.end() || next->first > tick) ? tick : next->first;
            t += double(segmentEnd - it->first) * it->second / 1e6 / division;
            if (segmentEnd == tick) return t;
            it = next;
        }
    };
    // The length is the difference of two converted times, so it stays right when the tempo
    // changes during a note.
    for (const auto& n : raw) melody.notes.push_back({seconds(n.on), seconds(n.off) - seconds(n.on), n.note});
    std::sort(melody.notes.begin(), melody.notes.end(), [](const MelodyNote& a, const MelodyNote& b) {
        return std::tie(a.onset, a.note) < std::tie(b.onset, b.note);
    });
    return melody;
}

}  // namespace

Result<Melody> DecodeMidi(std::span<const uint8_t> bytes, const std::string& source) {
    try {
        return Decode(bytes);
    } catch (const Fault& f) {
        return Error::In(f.kind, source, f.reason);
    } catch (const ByteReader::Truncated& t) {
        return Error::In(ErrorKind::Format, source, std::string("MIDI: ") + t.what());
    }
}

Result<Done> WriteMidi(const std::filesystem::path& path, const Melody& melody, const MidiOptions& options) {
    // Encoding finishes before Save is called, so invalid options throw while an existing file is
    // still untouched.
    return AtomicFile::Save(path.string(), EncodeMidi(melody, options));
}

Result<Melody> ReadMidi(const std::filesystem::path& path) {
    return ReadWholeFile(path.string()).and_then([&](const std::string& bytes) {
        return DecodeMidi(AsBytes(bytes), path.string());
    });
}

}  // namespace bs::content
