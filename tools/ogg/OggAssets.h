#pragma once
#include <cstdint>
#include <filesystem>

#include "engine/audio/OggVorbisEncoder.h"

namespace bs::ogg {

struct ConversionReport {
    size_t sounds = 0;      // WAV files encoded
    size_t otherFiles = 0;  // copied as they are
    uint64_t wavBytes = 0;  // the sounds' size as WAV
    uint64_t oggBytes = 0;  // and as Ogg Vorbis
};

// Mirrors the asset tree `from` into `to`: every "x.wav" becomes "x.ogg" (a "x.wav" already in `to`
// is removed, so the folder holds one form of each sound), every other file is copied. Scenes and data
// keep naming "x.wav"; Resources finds "x.ogg" in its place. Sounds are encoded on `threads` workers;
// the first failure is thrown (std::runtime_error, naming the file).
// `only` limits it to one folder of the tree (relative, e.g. "audio/loops"), still mirrored by full path.
ConversionReport ConvertAssets(const std::filesystem::path& from, const std::filesystem::path& to,
                               const VorbisOptions& options, int threads, const std::filesystem::path& only = {});

// The band's loops ("audio/loops/...") play over and over and are coded as loops; every other sound is
// coded as a sound that starts and ends in silence.
bool IsLoop(const std::filesystem::path& relative);

// One 16-bit mono WAV file as Ogg Vorbis bytes.
std::vector<uint8_t> EncodeWavFile(const std::filesystem::path& wav, const VorbisOptions& options);

}  // namespace bs::ogg
