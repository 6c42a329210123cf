#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace bs {

// Little-endian reads from a byte span. Every read is bounds-checked by the caller through
// Has(); the getters themselves assume the range was checked.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : _bytes(bytes) {}

    size_t Size() const { return _bytes.size(); }
    bool Has(size_t offset, size_t count) const { return offset <= _bytes.size() && count <= _bytes.size() - offset; }
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(_bytes[at] | (_bytes[at + 1] << 8)); }
    uint32_t U32(size_t at) const {
        return static_cast<uint32_t>(_bytes[at]) | (static_cast<uint32_t>(_bytes[at + 1]) << 8) |
               (static_cast<uint32_t>(_bytes[at + 2]) << 16) | (static_cast<uint32_t>(_bytes[at + 3]) << 24);
    }
    bool Tag(size_t at, const char (&tag)[5]) const { return std::memcmp(_bytes.data() + at, tag, 4) == 0; }
    // A four-character code for messages, with unprintable bytes shown as '?'.
    std::string FourCC(size_t at) const {
        std::string s(4, '?');
        for (int i = 0; i < 4; ++i) {
            const uint8_t c = _bytes[at + i];
            if (c >= 32 && c < 127) s[i] = static_cast<char>(c);
        }
        return s;
    }
    const uint8_t* At(size_t at) const { return _bytes.data() + at; }

private:
    std::span<const uint8_t> _bytes;
};

}  // namespace bs
