#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/content/Melody.h"

namespace bs::content {

struct MidiOptions {
    int ticksPerQuarter = 480;
    int channel = 0;   // 0..15; General MIDI drums live on channel 9
    int program = -1;  // General MIDI program 0..127, or -1 for none
    int velocity = 96;
};

// A format 0 Standard MIDI File: one track holding the track name, the tempo, an optional program
// change and the notes. Times are rounded to the nearest tick.
std::vector<uint8_t> EncodeMidi(const Melody& melody, const MidiOptions& options = {});

// Reads format 0 or 1 files (tracks merged, running status, note-on with velocity 0 as note-off,
// tempo changes honoured). The melody takes the first track name and the first tempo; notes come
// back sorted by onset, then pitch. Throws ContentError for malformed files.
Melody DecodeMidi(std::span<const uint8_t> bytes);

void WriteMidi(const std::filesystem::path& path, const Melody& melody, const MidiOptions& options = {});
Melody ReadMidi(const std::filesystem::path& path);

// MIDI variable-length quantities (7 bits per byte, high bit = more follows), up to 0x0FFFFFFF.
void PutVarLen(std::vector<uint8_t>& out, uint32_t value);
// Reads one quantity at `pos`, advancing it; throws ContentError if truncated or longer than 4 bytes.
uint32_t ReadVarLen(std::span<const uint8_t> bytes, size_t& pos);

}  // namespace bs::content
