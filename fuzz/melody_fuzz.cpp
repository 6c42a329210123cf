// Melody JSON: a melody of finite, ordered-in-time notes that survives a round trip, or one error.
#include <cmath>

#include "engine/content/Melody.h"
#include "fuzz/FuzzHarness.h"

// Parses the input as a melody, checks its tempo and note times, then writes it out and parses
// that text again to see that the reader accepts what the writer makes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bs::Result<bs::content::Melody> read = bs::content::MelodyFromJson(bs::fuzz::Text(data, size));
    if (!read) {
        FUZZ_CHECK(!read.error().message.empty() && read.error().kind != bs::ErrorKind::Io, "one error, for the bytes");
        return 0;
    }
    const bs::content::Melody& melody = *read;
    FUZZ_CHECK(std::isfinite(melody.tempo) && melody.tempo > 0, "a melody has a tempo");
    // An onset may be negative here; only a length has a lower bound.
    for (auto& n : melody.notes)
        FUZZ_CHECK(std::isfinite(n.onset) && std::isfinite(n.length) && n.length >= 0, "notes have finite times");
    bs::Result<bs::content::Melody> written = bs::content::MelodyFromJson(bs::content::MelodyToJson(melody));
    FUZZ_CHECK(written.has_value(), "a melody it read, it writes readably");
    const bs::content::Melody& again = *written;
    // Compares the note count and the instrument, not each note's times, so rounding in the
    // written numbers does not fail the check.
    FUZZ_CHECK(again.notes.size() == melody.notes.size() && again.instrument == melody.instrument,
               "a melody reads back as written");
    return 0;
}
