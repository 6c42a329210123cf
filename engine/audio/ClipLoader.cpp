/*
 * Gets from a path or a block of bytes to a decoded clip. LoadClip reads the file, takes a
 * browser-decoded clip if one is ready, and otherwise passes the bytes to DecodeClip, which picks
 * a decoder by the first four bytes. Failures come back as an Error naming the source.
 */
#include "engine/audio/ClipLoader.h"

#include <cstring>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/ClipLoaderWeb.h"
#include "engine/audio/FlacDecoder.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavDecoder.h"
#include "engine/io/AtomicFile.h"

namespace bs {

std::string ClipNameFromPath(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // A dot in first place is part of the name: ".wav" stays whole, while "a.b.wav" gives "a.b".
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::string CheckClipLength(size_t frames, int rate) {
    const double seconds = double(frames) / double(rate);
    // The limit itself is accepted: 28,800,000 frames at 48 kHz are exactly 600 s.
    if (seconds <= MAX_CLIP_SECONDS) return {};
    return "the clip is " + std::to_string(int64_t(seconds)) + " s long; the game takes clips of up to " +
           std::to_string(int(MAX_CLIP_SECONDS)) + " s";
}

ClipResult DecodeClip(std::span<const uint8_t> bytes, const std::string& source, int targetRate) {
    // The size test comes first so memcmp never reads past a short input; one to three bytes fall
    // through to Unsupported, and none at all is a Format error.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(bytes, source, targetRate);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(bytes, source, targetRate);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "fLaC", 4) == 0) return DecodeFlac(bytes, source, targetRate);
    if (bytes.empty()) return Error::In(ErrorKind::Format, source, "empty file");
    return Error::In(ErrorKind::Unsupported, source, "not a WAV or Ogg Vorbis file, nor FLAC");
}

ClipResult LoadClip(const std::string& path, int targetRate) {
    Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        const Error& e = bytes.error();
        return Error::In(ErrorKind::Io, path,
                         e.message.rfind("cannot open", 0) == 0 ? "cannot open: " + e.reason : e.reason);
    }
    // The page: a loop the browser has decoded already is taken as it is (ClipLoaderWeb.h).
    if (targetRate == MIXER_RATE)
        if (ClipPtr decoded = TakeBrowserDecoded(path, AsBytes(*bytes))) return decoded;
    return DecodeClip(AsBytes(*bytes), path, targetRate);
}

}  // namespace bs
