#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"

namespace bs {

// What an Ogg Vorbis file's pages say without decoding it: the channels and rate of its
// identification header and the granule position of its last page, which is its exact length in
// frames (the engine's decoder gives exactly that many). Empty for anything else, a chained or
// damaged stream.
struct OggLayout {
    int channels = 0;
    int rate = 0;
    int64_t frames = 0;
};
std::optional<OggLayout> ReadOggLayout(std::span<const uint8_t> bytes);

// The page: asks the browser to decode the game's sounds in the background from the start
// (decodeAudioData, the band's loops first), and takes such a decoded file for LoadClip when its rate
// is the mixer's and it has at least the stream's frames: the browser may keep the front trim, so the
// last `frames` frames are the clip. The browser's copy is dropped once taken. Elsewhere (and when the
// browser has not got there yet) the engine decodes it.
void PrefetchBrowserDecodedSounds();
ClipPtr TakeBrowserDecoded(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace bs
