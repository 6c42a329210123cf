// MIDI bytes: notes at finite, non-negative times, or one error.
#include <cmath>

#include "engine/content/Midi.h"
#include "fuzz/FuzzHarness.h"

// Decodes the input as MIDI into the same Melody type the JSON reader gives, then checks the tempo
// and every note. Onsets must not be negative here, which is stricter than the melody harness.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bs::Result<bs::content::Melody> read = bs::content::DecodeMidi({data, size});
    if (!read) {
        // An I/O error would be wrong, since the bytes are already in memory.
        FUZZ_CHECK(!read.error().message.empty() && read.error().kind != bs::ErrorKind::Io, "one error, for the bytes");
        return 0;
    }
    const bs::content::Melody& melody = *read;
    FUZZ_CHECK(std::isfinite(melody.tempo) && melody.tempo > 0, "a tempo");
    for (auto& n : melody.notes) {
        FUZZ_CHECK(std::isfinite(n.onset) && n.onset >= 0, "a note starts at a time the song has");
        FUZZ_CHECK(std::isfinite(n.length) && n.length >= 0, "a note lasts a while");
        FUZZ_CHECK(n.note >= 0 && n.note <= 127, "a MIDI note number");
    }
    return 0;
}
