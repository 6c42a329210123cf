// PNG bytes: an RGBA bitmap whose pixel buffer matches its size, or one error naming the file.
#include "engine/render/Bitmap.h"
#include "fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bs::BitmapResult r = bs::Bitmap::LoadPngFromMemory({data, size}, "fuzz.png");
    if (!r) {
        FUZZ_CHECK(r.error().message.rfind("fuzz.png: ", 0) == 0, "a refused picture names its file");
        FUZZ_CHECK(bs::fuzz::IsPrintable(r.error().message), "a refused picture says why in plain text");
        return 0;
    }
    FUZZ_CHECK(r->Width() > 0 && r->Height() > 0, "an accepted picture has pixels");
    FUZZ_CHECK(r->Pixels().size() == size_t(r->Width()) * size_t(r->Height()) * 4, "RGBA, row by row");
    return 0;
}
