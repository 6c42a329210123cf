#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace bs::flac {

// Encodes integer PCM samples (interleaved, 1 or 2 channels, 8, 16 or 24 bits held in int32) as one
// FLAC stream at libFLAC's strongest level, its header giving the exact frame count and the signal's
// MD5. Lossless: decoded, the stream gives back the same samples. The same samples give the same bytes.
// Throws std::runtime_error on failure.
std::vector<uint8_t> EncodeFlac(std::span<const int32_t> interleaved, int channels, int bits, int rate);

// A PCM WAV file (8, 16 or 24 bits, mono or stereo) as FLAC bytes; a float WAV cannot be stored
// losslessly as FLAC and is refused (std::runtime_error, as is a file that does not read).
std::vector<uint8_t> EncodeWavFile(const std::filesystem::path& wav);

struct ConversionReport {
    size_t sounds = 0;
    uint64_t wavBytes = 0;
    uint64_t flacBytes = 0;
};

// Writes "<to>/x.flac" for every "<from>/x.wav" of an asset tree (by the same relative path), on
// `threads` workers, and nothing else: `to` is then laid over the tree without its WAVs (the installed
// assets; Resources finds "x.flac" in place of the "x.wav" a scene names). Files in `to` that are not
// the FLAC of a WAV in `from` are removed, so a sound dropped from the tree leaves no stale copy. The
// first failure is thrown (std::runtime_error, naming the file).
ConversionReport ConvertAssets(const std::filesystem::path& from, const std::filesystem::path& to, int threads);

}  // namespace bs::flac
