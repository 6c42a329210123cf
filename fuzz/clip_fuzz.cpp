// WAV, FLAC and Ogg bytes: a clip with at least one frame of finite samples in range, or one error naming
// the source.
#include <cmath>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/ClipLoader.h"
#include "fuzz/FuzzHarness.h"

// Decodes each input twice, at rate 0 and at the mixer's rate, and aborts through FUZZ_CHECK when
// a refusal or an accepted clip breaks one of the rules below.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int rate : {0, bs::MIXER_RATE}) {
        bs::ClipResult r = bs::DecodeClip({data, size}, "fuzz.clip", rate);
        if (!r) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            FUZZ_CHECK(r.error().message.rfind("fuzz.clip: ", 0) == 0, "a refused clip names its source");
            FUZZ_CHECK(bs::fuzz::IsPrintable(r.error().message), "a refused clip says why in plain text");
            FUZZ_CHECK(r.error().kind == bs::ErrorKind::Format || r.error().kind == bs::ErrorKind::Unsupported,
                       "bytes in memory are refused for their format, never as I/O");
            continue;
        }
        const bs::AudioClip& clip = **r;
        FUZZ_CHECK(clip.Channels() == 1 || clip.Channels() == 2, "mono or stereo");
        FUZZ_CHECK(clip.Samples() >= 1, "an accepted clip has a frame");
        // Rate 0 asks for no particular frequency, so only the second pass compares it.
        FUZZ_CHECK(rate == 0 || clip.Frequency() == rate, "resampled to the asked rate");
        for (float s : clip.Floats())
            FUZZ_CHECK(std::isfinite(s) && std::fabs(s) <= bs::MAX_SAMPLE, "samples in range");
    }
    return 0;
}
