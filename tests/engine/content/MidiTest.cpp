/*
 * Checks the MIDI encoder and decoder at three levels: variable-length numbers, whole melodies
 * sent through EncodeMidi and DecodeMidi, and the raw bytes of a file. Because a round trip cannot
 * reveal an error both sides share, some tests walk the encoded bytes with ByteReader, and one
 * decodes a file assembled by hand with features the melody type has no field for. Bad input is
 * reported in two ways: the encoding side throws std::invalid_argument for values it cannot write,
 * while the decoding side returns a Result with an error.
 */
#include "engine/content/Midi.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/content/ByteIo.h"

namespace bs::content {
namespace {

// Each byte carries seven bits, highest group first, and the top bit is set on all but the last.
// So 0x80 is 1 * 128 + 0 and becomes 81 00, and 0x2000 is 64 * 128 and becomes C0 00. The cases
// sit on both sides of each change in length.
TEST(MidiVarLen, EncodesAndDecodesTheFormatsReferenceValues) {
    struct Case {
        uint32_t value;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {0x00, {0x00}},
        {0x40, {0x40}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x2000, {0xC0, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
        {0x200000, {0x81, 0x80, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        PutVarLen(out, c.value);
        EXPECT_EQ(out, c.bytes) << std::hex << c.value;
        size_t pos = 0;
        EXPECT_EQ(ReadVarLen(c.bytes, pos).value(), c.value);
        // The reader moves pos just past the number, which is where the next field of a track
        // begins.
        EXPECT_EQ(pos, c.bytes.size());
    }
}

TEST(MidiVarLen, RejectsOverlongAndTruncatedValues) {
    std::vector<uint8_t> out;
    // Four bytes of seven bits hold 28 bits, so 0x0FFFFFFF is the largest value and this is the
    // first one beyond it.
    EXPECT_THROW(PutVarLen(out, 0x10000000), std::invalid_argument);
    // The first input ends while its top bit still promises another byte, the second runs to five
    // bytes, and the third has no byte at all.
    for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>{0x81}, std::vector<uint8_t>{0x80, 0x80, 0x80, 0x80, 0x00},
                                            std::vector<uint8_t>{}}) {
        size_t pos = 0;
        const Result<uint32_t> read = ReadVarLen(bad, pos);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, ErrorKind::Format);
        EXPECT_NE(read.error().message.find("MIDI: "), std::string::npos) << read.error().message;
    }
}

Melody Sample() {
    // Two notes start together at 0.5, and pitch 60 returns at 1.0 while 67 is still sounding, so
    // the decoder has to pair each off with its on by pitch.
    return {"Truba", 120, {{0.0, 0.5, 60}, {0.5, 0.25, 64}, {0.5, 1.0, 67}, {1.0, 0.25, 60}, {7.75, 0.25, 72}}};
}

TEST(Midi, RoundTripsNotesTempoAndName) {
    for (double tempo : {120.0, 90.0, 200.0}) {
        Melody m = Sample();
        m.tempo = tempo;
        Melody back = DecodeMidi(EncodeMidi(m)).value();
        EXPECT_EQ(back.instrument, "Truba");
        // MIDI stores the tempo as whole microseconds per quarter note. 90 BPM is 666666.67,
        // stored as 666667, which reads back as about 89.99996. Times are likewise rounded to
        // ticks, hence the tolerances below.
        EXPECT_NEAR(back.tempo, tempo, 1e-3);
        ASSERT_EQ(back.notes.size(), m.notes.size());
        for (size_t i = 0; i < m.notes.size(); ++i) {
            EXPECT_EQ(back.notes[i].note, m.notes[i].note);
            EXPECT_NEAR(back.notes[i].onset, m.notes[i].onset, 1e-3);
            EXPECT_NEAR(back.notes[i].length, m.notes[i].length, 1e-3);
        }
    }
}

TEST(Midi, WritesAFormat0FileWithConsistentChunks) {
    auto bytes = EncodeMidi(Sample(), {480, 9, -1, 100});
    ByteReader r(bytes);
    EXPECT_EQ(r.Tag("h"), "MThd");
    EXPECT_EQ(r.Be(4, "len"), 6u);
    EXPECT_EQ(r.Be(2, "format"), 0u);
    EXPECT_EQ(r.Be(2, "tracks"), 1u);
    EXPECT_EQ(r.Be(2, "division"), 480u);
    EXPECT_EQ(r.Tag("t"), "MTrk");
    const uint32_t length = r.Be(4, "track len");
    EXPECT_EQ(length, r.Remaining()) << "track length must cover exactly the rest of the file";
    // Ends with end-of-track; every note message is on the requested channel.
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 3, bytes.end()), (std::vector<uint8_t>{0xFF, 0x2F, 0x00}));
    int noteOns = 0;
    // This scans raw bytes for status 0x99, a note-on on channel 9, with velocity 100 two bytes
    // later. It relies on the encoder writing the status byte for each note-on; with running
    // status the count would drop below five.
    for (size_t i = 0; i + 2 < bytes.size(); ++i)
        if (bytes[i] == 0x99 && bytes[i + 2] == 100) ++noteOns;
    EXPECT_EQ(noteOns, 5);
}

TEST(Midi, RepeatedPitchAtTheSameTickEndsBeforeItRestarts) {
    // Two back-to-back notes of one pitch: the off of the first must come before the on of the second,
    // or a reader would pair them wrongly and hear one long note.
    Melody m{"x", 120, {{0.0, 0.5, 60}, {0.5, 0.5, 60}}};
    Melody back = DecodeMidi(EncodeMidi(m)).value();
    ASSERT_EQ(back.notes.size(), 2u);
    // At 120 BPM half a second is exactly one quarter note, so it falls on a whole tick and the
    // tolerance can be tight.
    EXPECT_NEAR(back.notes[0].length, 0.5, 1e-6);
    EXPECT_NEAR(back.notes[1].onset, 0.5, 1e-6);
}

// A format 1 file written by hand: running status, note-on with velocity 0 as note-off, a tempo
// change halfway, a sysex message and an unknown chunk.
std::vector<uint8_t> HandWrittenFile() {
    // The three bytes after FF 51 03 are microseconds per quarter: 07 A1 20 is 500000 and 0F 42 40
    // is 1000000. The delta 83 60 is 3 * 128 + 96 = 480 ticks, one quarter at the division set
    // below.
    std::vector<uint8_t> conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,   // 120 BPM
                                      0x83, 0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // at tick 480: 60 BPM
                                      0x00, 0xFF, 0x2F, 0x00};
    std::vector<uint8_t> notes = {0x00, 0xFF, 0x03, 0x02, 'h', 'i',       //
                                  0x00, 0xF0, 0x02, 0x7E, 0xF7,           // sysex
                                  0x00, 0x90, 60, 90,                     // C on at 0
                                  0x83, 0x60, 60, 0,                      // running status: C off at 480
                                  0x00, 64, 80,                           // E on at 480
                                  0x83, 0x60, 0x80, 64, 0,                // E off at 960
                                  0x00, 0xFF, 0x2F, 0x00};
    std::vector<uint8_t> out;
    PutTag(out, "MThd");
    PutBe(out, 6, 4);
    PutBe(out, 1, 2);
    PutBe(out, 2, 2);
    PutBe(out, 480, 2);
    // The header announces two tracks, and this chunk is not one of them. A reader must step over
    // it by its length without counting it.
    PutTag(out, "XTRA");
    PutBe(out, 2, 4);
    out.insert(out.end(), {1, 2});
    for (const auto* track : {&conductor, &notes}) {
        PutTag(out, "MTrk");
        PutBe(out, uint32_t(track->size()), 4);
        out.insert(out.end(), track->begin(), track->end());
    }
    return out;
}

TEST(Midi, ReadsRunningStatusTempoChangesAndFormat1) {
    Melody m = DecodeMidi(HandWrittenFile()).value();
    EXPECT_EQ(m.instrument, "hi");
    // The melody has a single tempo, and the first one in the file is reported. The later change
    // still counts when ticks are turned into seconds, even though it stands in a different track
    // from the notes.
    EXPECT_NEAR(m.tempo, 120, 1e-9);
    ASSERT_EQ(m.notes.size(), 2u);
    EXPECT_EQ(m.notes[0], (MelodyNote{0.0, 0.5, 60}));
    // The second quarter is at 60 BPM: one second long.
    EXPECT_EQ(m.notes[1].note, 64);
    EXPECT_NEAR(m.notes[1].onset, 0.5, 1e-9);
    EXPECT_NEAR(m.notes[1].length, 1.0, 1e-9);
}

TEST(Midi, RejectsMalformedFiles) {
    auto good = EncodeMidi(Sample());
    auto withoutEnd = good;
    withoutEnd.resize(withoutEnd.size() - 4);  // drop the end-of-track event (delta + 3 bytes)
    // ...and fix the track length so only the missing event is wrong.
    uint32_t trackLength = uint32_t(withoutEnd.size() - 22);
    // The file header takes 14 bytes and the track tag 4, so bytes 18 to 21 hold the track length,
    // most significant byte first, and the events start at 22.
    for (int i = 0; i < 4; ++i) withoutEnd[18 + size_t(i)] = uint8_t(trackLength >> (8 * (3 - i)));
    // Thirty bytes keep both headers and eight bytes of events, while the track length still
    // promises the full track.
    auto truncated = std::vector<uint8_t>(good.begin(), good.begin() + 30);
    auto badHeader = good;
    badHeader[0] = 'X';
    auto smpte = good;
    // Byte 12 is the high byte of the division. Its top bit selects SMPTE time instead of ticks
    // per quarter note.
    smpte[12] = 0xE7;
    auto format2 = good;
    // Bytes 8 and 9 hold the format, so this changes its low byte from 0 to 2.
    format2[9] = 2;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ErrorKind kind;
    };
    // Format stands for bytes that break the file's structure, Unsupported for a well-formed file
    // of a sort the decoder does not take.
    for (const auto& c : std::vector<Case>{{"no end of track", withoutEnd, ErrorKind::Format},
                                           {"truncated", truncated, ErrorKind::Format},
                                           {"bad header", badHeader, ErrorKind::Format},
                                           {"SMPTE division", smpte, ErrorKind::Unsupported},
                                           {"format 2", format2, ErrorKind::Unsupported},
                                           {"empty", {}, ErrorKind::Format}}) {
        const Result<Melody> read = DecodeMidi(c.bytes, "in.mid");
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error().kind, c.kind) << c.name << ": " << read.error().message;
        EXPECT_EQ(read.error().message.rfind("in.mid: MIDI: ", 0), 0u) << read.error().message;
    }
}

TEST(Midi, RejectsBadOptions) {
    // Each call breaks one limit: a division of 0, channel 16 where channels run from 0 to 15, and
    // then pitch 128 where 127 is the highest.
    EXPECT_THROW(EncodeMidi(Sample(), {0, 0, -1, 96}), std::invalid_argument);
    EXPECT_THROW(EncodeMidi(Sample(), {480, 16, -1, 96}), std::invalid_argument);
    Melody outOfRange{"x", 120, {{0, 1, 128}}};
    EXPECT_THROW(EncodeMidi(outOfRange), std::invalid_argument);
}

}  // namespace
}  // namespace bs::content
