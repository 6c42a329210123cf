#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/content/Melody.h"
#include "engine/core/Result.h"

namespace bs::content {

struct MidiOptions {
    int ticksPerQuarter = 480;
    int channel = 0;   // 0..15; General MIDI drums live on channel 9
    int program = -1;  // General MIDI program 0..127, or -1 for none
    int velocity = 96;
};

// A format 0 Standard MIDI File: one track holding the track name, the tempo, an optional program
// change and the notes. Times are rounded to the nearest tick. Options or notes out of range are a
// caller's bug: std::invalid_argument.
std::vector<uint8_t> EncodeMidi(const Melody& melody, const MidiOptions& options = {});

// Reads format 0 or 1 files (tracks merged, running status, note-on with velocity 0 as note-off,
// tempo changes honoured). The melody takes the first track name and the first tempo; notes come
// back sorted by onset, then pitch. A malformed file is ErrorKind::Format, format 2 or SMPTE time
// ErrorKind::Unsupported; messages read "<source>: MIDI: <reason>".
Result<Melody> DecodeMidi(std::span<const uint8_t> bytes, const std::string& source = {});

// Creates missing folders; replaces the file atomically.
Result<Done> WriteMidi(const std::filesystem::path& path, const Melody& melody, const MidiOptions& options = {});
Result<Melody> ReadMidi(const std::filesystem::path& path);

// MIDI variable-length quantities (7 bits per byte, high bit = more follows), up to 0x0FFFFFFF (a
// larger value is std::invalid_argument).
void PutVarLen(std::vector<uint8_t>& out, uint32_t value);
// Reads one quantity at `pos`, advancing it; ErrorKind::Format if truncated or longer than 4 bytes.
Result<uint32_t> ReadVarLen(std::span<const uint8_t> bytes, size_t& pos);

}  // namespace bs::content
