#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"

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

// A bounds-checked cursor over a byte buffer; running past the end throws with what was being read.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : _bytes(bytes) {}

    size_t Position() const { return _pos; }
    size_t Remaining() const { return _bytes.size() - _pos; }
    bool AtEnd() const { return _pos >= _bytes.size(); }

    void Need(size_t count, const char* what) const {
        if (Remaining() < count) throw ContentError(std::string("truncated while reading ") + what);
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
