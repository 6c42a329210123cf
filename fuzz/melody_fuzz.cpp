// Melody JSON: a melody of finite, ordered-in-time notes that survives a round trip, or one error.
#include <cmath>

#include "engine/content/ContentError.h"
#include "engine/content/Melody.h"
#include "fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bs::content::Melody melody;
    try {
        melody = bs::content::MelodyFromJson(bs::fuzz::Text(data, size));
    } catch (const bs::content::ContentError&) {
        return 0;
    }
    FUZZ_CHECK(std::isfinite(melody.tempo) && melody.tempo > 0, "a melody has a tempo");
    for (auto& n : melody.notes)
        FUZZ_CHECK(std::isfinite(n.onset) && std::isfinite(n.length) && n.length >= 0, "notes have finite times");
    bs::content::Melody again = bs::content::MelodyFromJson(bs::content::MelodyToJson(melody));
    FUZZ_CHECK(again.notes.size() == melody.notes.size() && again.instrument == melody.instrument,
               "a melody reads back as written");
    return 0;
}
