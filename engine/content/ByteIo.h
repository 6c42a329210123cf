#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace bs::content {

// Appends integers in the byte orders RIFF (little-endian) and MIDI (big-endian) files use.
inline void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
inline void PutBe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}
inline void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

// A four-character code for messages, with unprintable bytes shown as '?'.
inline std::string PrintableTag(std::span<const uint8_t> four) {
    std::string s(4, '?');
    for (size_t i = 0; i < 4 && i < four.size(); ++i)
        if (four[i] >= 32 && four[i] < 127) s[i] = char(four[i]);
    return s;
}

// The one reader of binary formats (RIFF/WAVE, Ogg pages, MIDI): a bounds-checked cursor over a byte
// buffer. Reading past the end throws Truncated naming what was being read; decoders catch it at their
// boundary and return it as a format error, so it never leaves them.
class ByteReader {
public:
    struct Truncated : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    explicit ByteReader(std::span<const uint8_t> bytes) : _bytes(bytes) {}

    size_t Position() const { return _pos; }
    size_t Size() const { return _bytes.size(); }
    size_t Remaining() const { return _bytes.size() - _pos; }
    bool AtEnd() const { return _pos >= _bytes.size(); }
    bool Has(size_t count) const { return Remaining() >= count; }

    void Need(size_t count, const char* what) const {
        if (Remaining() < count) throw Truncated(std::string("truncated while reading ") + what);
    }
    uint8_t U8(const char* what) {
        Need(1, what);
        return _bytes[_pos++];
    }
    uint32_t Le(int count, const char* what) {
        Need(size_t(count), what);
        uint32_t v = 0;
        for (int i = 0; i < count; ++i) v |= uint32_t(_bytes[_pos + size_t(i)]) << (8 * i);
        _pos += size_t(count);
        return v;
    }
    uint32_t Be(int count, const char* what) {
        Need(size_t(count), what);
        uint32_t v = 0;
        for (int i = 0; i < count; ++i) v = (v << 8) | _bytes[_pos + size_t(i)];
        _pos += size_t(count);
        return v;
    }
    std::string Tag(const char* what) {
        Need(4, what);
        std::string t(reinterpret_cast<const char*>(_bytes.data() + _pos), 4);
        _pos += 4;
        return t;
    }
    std::span<const uint8_t> Take(size_t count, const char* what) {
        Need(count, what);
        auto s = _bytes.subspan(_pos, count);
        _pos += count;
        return s;
    }
    void Skip(size_t count, const char* what) { Take(count, what); }

private:
    std::span<const uint8_t> _bytes;
    size_t _pos = 0;
};

}  // namespace bs::content
