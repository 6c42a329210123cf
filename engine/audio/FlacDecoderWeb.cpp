// The browser build has no libFLAC: its sounds are the Ogg set, and a FLAC file is refused by name.
#ifdef __EMSCRIPTEN__
#include "engine/audio/FlacDecoder.h"

namespace bs {

ClipResult DecodeFlac(std::span<const uint8_t>, const std::string& source, int) {
    return Error::In(ErrorKind::Unsupported, source, "the browser build has no FLAC decoder");
}

}  // namespace bs
#endif  // __EMSCRIPTEN__
