/*
 * Builds a small H.264 clip in memory and wraps it in an MP4 container, with no encoder involved.
 * Bits packs parameter sets and slices bit by bit and turns them into NAL units, while Be, Box and
 * FullBox nest big-endian strings into the container. The pictures are made first because the
 * index lists their sizes. The index then finds them through one absolute file offset, which
 * depends on whether index or pictures come first.
 */
#include "tests/support/CraftedMp4.h"

#include <vector>

namespace bs::test {
namespace {

// Bits of one H.264 parameter set or slice, most significant first.
class Bits {
public:
    void Put(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) Bit((value >> i) & 1);
    }
    // A byte reaches _bytes only once eight bits are in, and Nal skips a part-filled one, so Align
    // or Trailing must run before Nal.
    void Bit(uint32_t b) {
        _current = uint8_t((_current << 1) | (b & 1));
        if (++_used == 8) Flush();
    }
    // Exp-Golomb codes.
    void Ue(uint32_t v) {
        // Widened to 64 bits so the largest v does not wrap to 0. For v = 7, x is 8 and bits is 3:
        // three zeros, then 1000.
        const uint64_t x = uint64_t(v) + 1;
        int bits = 0;
        while ((x >> bits) > 1) ++bits;
        for (int i = 0; i < bits; ++i) Bit(0);
        for (int i = bits; i >= 0; --i) Bit(uint32_t((x >> i) & 1));
    }
    // Positive values take the odd codes, zero and negative ones the even: 1 gives 1, -1 gives 2,
    // 2 gives 3.
    void Se(int32_t v) { Ue(v > 0 ? uint32_t(2 * v - 1) : uint32_t(-2 * v)); }
    void Align() {
        while (_used != 0) Bit(0);
    }
    void Trailing() {
        Bit(1);
        Align();
    }
    // The bytes as a NAL unit, emulation prevention included.
    std::string Nal(uint8_t header) const {
        std::string out(1, char(header));
        int zeros = 0;
        for (uint8_t b : _bytes) {
            // Two zeros followed by a byte of 0 to 3 could pass for a start code, so 00 00 01 is
            // written as 00 00 03 01. The count restarts at the inserted 3.
            if (zeros == 2 && b <= 3) {
                out.push_back(3);
                zeros = 0;
            }
            out.push_back(char(b));
            zeros = b == 0 ? zeros + 1 : 0;
        }
        return out;
    }

private:
    void Flush() {
        _bytes.push_back(_current);
        _current = 0;
        _used = 0;
    }
    std::vector<uint8_t> _bytes;
    uint8_t _current = 0;
    int _used = 0;
};

std::string Be(uint64_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(char((v >> (8 * i)) & 0xff));
    return out;
}
// The size field counts its own four bytes and the type's four, so type must be exactly four
// characters.
std::string Box(const char* type, const std::string& body) { return Be(body.size() + 8, 4) + type + body; }
std::string FullBox(const char* type, uint32_t flags, const std::string& body) {
    return Box(type, Be(flags, 4) + body);
}
const std::string MATRIX = Be(0x00010000, 4) + Be(0, 4) + Be(0, 4) + Be(0, 4) + Be(0x00010000, 4) + Be(0, 4) +
                           Be(0, 4) + Be(0, 4) + Be(0x40000000, 4);

}  // namespace

std::string CraftedMp4::Bytes() const {
    // Sizes below 16 would make the counts zero, and 40 would be coded as 32 while the container
    // still said 40.
    const int mbWide = width / 16, mbHigh = height / 16;
    Bits sps;
    sps.Put(66, 8);  // baseline
    sps.Put(0, 8);
    sps.Put(62, 8);  // the highest level
    sps.Ue(0);       // seq_parameter_set_id
    sps.Ue(0);       // log2_max_frame_num - 4
    sps.Ue(2);       // picture order from the decoding order
    sps.Ue(1);       // reference frames
    sps.Bit(0);
    sps.Ue(uint32_t(mbWide - 1));
    sps.Ue(uint32_t(mbHigh - 1));
    sps.Bit(1);  // frames only
    sps.Bit(1);  // direct 8x8 inference
    sps.Bit(0);  // no cropping
    sps.Bit(0);  // no VUI
    sps.Trailing();
    const std::string spsNal = sps.Nal(0x67);

    Bits pps;
    pps.Ue(0);
    pps.Ue(0);
    pps.Bit(0);  // CAVLC
    pps.Bit(0);
    pps.Ue(0);  // one slice group
    pps.Ue(0);
    pps.Ue(0);
    pps.Bit(0);
    pps.Put(0, 2);
    pps.Se(0);
    pps.Se(0);
    pps.Se(0);
    // Because this bit is set, every slice must carry the deblocking field written below; changing
    // one without the other shifts the bits that follow.
    pps.Bit(1);  // deblocking control present
    pps.Bit(0);
    pps.Bit(0);
    pps.Trailing();
    const std::string ppsNal = pps.Nal(0x68);

    std::vector<std::string> samples;
    const int coded = firstMacroblockOnly ? 1 : mbWide * mbHigh;
    for (int f = 0; f < frames; ++f) {
        Bits slice;
        slice.Ue(0);                // first macroblock
        slice.Ue(7);                // I slice
        slice.Ue(0);                // pps id
        // Four bits wide to match the 0 given for log2_max_frame_num - 4 above.
        slice.Put(0, 4);            // frame_num
        slice.Ue(uint32_t(f % 2));  // idr_pic_id: consecutive key pictures differ
        slice.Bit(0);               // no_output_of_prior_pics
        slice.Bit(0);               // long-term reference
        slice.Se(0);                // qp delta
        slice.Ue(1);                // deblocking off
        for (int mb = 0; mb < coded; ++mb) {
            // Raw samples start on a byte boundary, hence the Align. Each macroblock then takes
            // 256 luma and 128 chroma bytes; chroma at 128 is neutral, which keeps the picture
            // grey.
            slice.Ue(25);  // I_PCM
            slice.Align();
            const uint8_t luma = uint8_t(shade + f);  // each picture a little different
            for (int i = 0; i < 256; ++i) slice.Put(luma, 8);
            for (int i = 0; i < 128; ++i) slice.Put(128, 8);
        }
        slice.Trailing();
        std::string nal = slice.Nal(0x65);
        // The four-byte length prefix replaces a start code and must agree with the length size
        // declared in avcC.
        samples.push_back(Be(nal.size(), 4) + nal);
    }
    std::string mdatBody;
    for (auto& s : samples) mdatBody += s;

    const std::string ftyp = Box("ftyp", std::string("isom") + Be(512, 4) + "isomiso2avc1mp41");
    // dataOffset is the file position of the first sample's length prefix.
    auto moovWith = [&](uint64_t dataOffset) {
        // Whole milliseconds, rounded down: 3 frames at 30 give 100. The mdhd box counts in frames
        // instead, so its duration is exact.
        const uint32_t durationMs = uint32_t(frames * 1000 / frameRate);
        std::string avcC = Box("avcC", std::string("\x01", 1) + spsNal.substr(1, 3) + "\xff\xe1" +
                                           Be(spsNal.size(), 2) + spsNal + "\x01" + Be(ppsNal.size(), 2) + ppsNal);
        std::string avc1 = Box("avc1", std::string(6, '\0') + Be(1, 2) + std::string(16, '\0') + Be(width, 2) +
                                           Be(height, 2) + Be(0x00480000, 4) + Be(0x00480000, 4) + Be(0, 4) + Be(1, 2) +
                                           std::string(32, '\0') + Be(0x18, 2) + Be(0xffff, 2) + avcC);
        std::string stsd = FullBox("stsd", 0, Be(1, 4) + avc1);
        std::string stts = FullBox("stts", 0, Be(1, 4) + Be(uint32_t(frames), 4) + Be(1, 4));
        // All the samples sit in one chunk, so stco needs a single offset. With no stss box, every
        // sample counts as a key picture.
        std::string stsc = FullBox("stsc", 0, Be(1, 4) + Be(1, 4) + Be(uint32_t(frames), 4) + Be(1, 4));
        std::string sizes;
        for (auto& s : samples) sizes += Be(s.size(), 4);
        std::string stsz = FullBox("stsz", 0, Be(0, 4) + Be(uint32_t(frames), 4) + sizes);
        std::string stco = FullBox("stco", 0, Be(1, 4) + Be(dataOffset, 4));
        std::string stbl = Box("stbl", stsd + stts + stsc + stsz + stco);
        std::string dinf = Box("dinf", FullBox("dref", 0, Be(1, 4) + FullBox("url ", 1, "")));
        std::string minf = Box("minf", FullBox("vmhd", 1, Be(0, 8)) + dinf + stbl);
        std::string hdlr = FullBox("hdlr", 0, Be(0, 4) + "vide" + std::string(12, '\0') + std::string("Video\0", 6));
        std::string mdhd = FullBox(
            "mdhd", 0,
            Be(0, 4) + Be(0, 4) + Be(uint32_t(frameRate), 4) + Be(uint32_t(frames), 4) + Be(0x55c4, 2) + Be(0, 2));
        std::string mdia = Box("mdia", mdhd + hdlr + minf);
        std::string tkhd =
            FullBox("tkhd", 3,
                    Be(0, 4) + Be(0, 4) + Be(1, 4) + Be(0, 4) + Be(durationMs, 4) + Be(0, 8) + Be(0, 2) + Be(0, 2) +
                        Be(0, 2) + Be(0, 2) + MATRIX + Be(uint64_t(width) << 16, 4) + Be(uint64_t(height) << 16, 4));
        std::string trak = Box("trak", tkhd + mdia);
        std::string mvhd =
            FullBox("mvhd", 0,
                    Be(0, 4) + Be(0, 4) + Be(1000, 4) + Be(durationMs, 4) + Be(0x00010000, 4) + Be(0x0100, 2) +
                        std::string(10, '\0') + MATRIX + std::string(24, '\0') + Be(2, 4));
        return Box("moov", mvhd + trak);
    };
    const std::string mdat = Box("mdat", mdatBody);
    if (indexFirst) {
        // The offset has a fixed width, so a trial index built with 0 has the final length. The 8
        // skips the mdat header.
        const size_t moovSize = moovWith(0).size();
        return ftyp + moovWith(ftyp.size() + moovSize + 8) + mdat;
    }
    return ftyp + mdat + moovWith(ftyp.size() + 8);
}

}  // namespace bs::test
