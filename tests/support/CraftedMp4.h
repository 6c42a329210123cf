#pragma once
#include <cstdint>
#include <string>

namespace bs::test {

// An MP4 written byte by byte, for tests that need clips the encoder cannot make cheaply: H.264 pictures
// coded as raw macroblocks (every picture a key picture), so the bytes are exact and tiny, and a picture
// size the header and the stream both claim without the memory to encode it.
struct CraftedMp4 {
    int width = 32;   // a multiple of 16
    int height = 32;  // a multiple of 16
    int frames = 3;
    int frameRate = 30;
    uint8_t shade = 128;  // the grey every pixel has; a different shade gives different bytes
    // Codes only the first macroblock of each picture (the decoder conceals the rest): a clip of any
    // claimed size stays a few hundred bytes.
    bool firstMacroblockOnly = false;
    // The index before the pictures (as a server's streaming-ready file); else after them.
    bool indexFirst = false;

    std::string Bytes() const;
};

}  // namespace bs::test
