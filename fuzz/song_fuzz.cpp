// A file in the recordings folder: the tags of a song the game made, or one error naming the file, in
// plain words; never a crash on a damaged or foreign file.
#include <string_view>

#include "engine/audio/SongFile.h"
#include "fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto tags = bs::ReadSongTags({data, size}, "fuzz.ogg");
    if (!tags) {
        FUZZ_CHECK(tags.error().message.rfind("fuzz.ogg: ", 0) == 0, "a refused file names itself");
        FUZZ_CHECK(bs::fuzz::IsPrintable(tags.error().message), "a refused file says why in plain text");
        FUZZ_CHECK(tags.error().kind == bs::ErrorKind::Format, "refused for its format");
    } else {
        FUZZ_CHECK(!tags->stage.empty(), "a song names its stage");
    }
    // The pictures ride in base64: any text decodes or is refused, and what decodes encodes back.
    std::vector<uint8_t> bytes;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (bs::DecodeBase64(text, bytes))
        FUZZ_CHECK(bs::EncodeBase64(bytes) == text || text.find('=') != text.npos, "base64 round trip");
    return 0;
}
