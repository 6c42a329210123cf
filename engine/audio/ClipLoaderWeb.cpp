#include "engine/audio/ClipLoaderWeb.h"

#include <cstring>
#include <vector>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/ClipLoader.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/io/AtomicFile.h"
#include "engine/io/Resources.h"

extern "C" {
void bs_sound_prefetch(const char* path);
int bs_sound_decoded_frames(const char* path, int* channels);
void bs_sound_copy(const char* path, int from, int frames, float* out);
}
#endif

namespace bs {

namespace {
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int64_t I64(const uint8_t* p) { return int64_t(uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32); }
constexpr size_t PAGE_HEADER = 27;
}  // namespace

std::optional<OggLayout> ReadOggLayout(std::span<const uint8_t> bytes) {
    const uint8_t* b = bytes.data();
    const size_t n = bytes.size();
    if (n < PAGE_HEADER || std::memcmp(b, "OggS", 4) != 0) return std::nullopt;
    const size_t segments = b[26];
    const size_t packet = PAGE_HEADER + segments;
    // The identification header: 1 "vorbis" version(4) channels(1) rate(4).
    if (n < packet + 16 || b[packet] != 1 || std::memcmp(b + packet + 1, "vorbis", 6) != 0) return std::nullopt;
    OggLayout layout;
    layout.channels = b[packet + 11];
    layout.rate = int(U32(b + packet + 12));
    const uint32_t serial = U32(b + 14);
    // The last page: a whole page that ends exactly where the file does, and ends the stream. A file cut
    // short has none (a capture pattern inside the sound data does not make a page that fits).
    bool found = false;
    for (size_t at = n - PAGE_HEADER + 1; at-- > 0 && !found;) {
        if (std::memcmp(b + at, "OggS", 4) != 0 || b[at + 4] != 0) continue;
        const size_t count = b[at + 26];
        if (at + PAGE_HEADER + count > n) continue;
        size_t body = 0;
        for (size_t i = 0; i < count; ++i) body += b[at + PAGE_HEADER + i];
        if (at + PAGE_HEADER + count + body != n) continue;
        if (!(b[at + 5] & 4) || U32(b + at + 14) != serial) return std::nullopt;
        layout.frames = I64(b + at + 6);
        found = true;
    }
    if (!found) return std::nullopt;
    if (layout.frames <= 0 || layout.channels < 1 || layout.channels > AudioClip::MAX_CHANNELS) return std::nullopt;
    return layout;
}

#ifdef __EMSCRIPTEN__

namespace {
// Only a file the page would take: at the mixer's rate (another rate goes through the engine's resampler,
// which the browser's would not match sample for sample).
void PrefetchIfTaken(const std::string& full) {
    Result<std::string> bytes = ReadWholeFile(full);
    if (!bytes) return;
    const std::optional<OggLayout> layout =
        ReadOggLayout(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    if (layout && layout->rate == MIXER_RATE) bs_sound_prefetch(full.c_str());
}
}  // namespace

void PrefetchBrowserDecodedSounds() {
    // The band's loops first (every stage plays them), then every other sound of the generated set,
    // which the stages' mini-games and the menu load with them.
    const std::vector<std::string> loops = Resources::List("audio/loops", ".ogg");
    std::string root;
    for (const std::string& asset : loops) {
        const std::string full = Resources::Find(asset);
        if (full.empty()) continue;
        PrefetchIfTaken(full);
        if (root.empty()) root = full.substr(0, full.size() - asset.size());
    }
    if (root.empty()) return;
    std::error_code ec;
    for (const char* folder : {"minigames", "audio"})
        for (std::filesystem::recursive_directory_iterator it(root + folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string path = it->path().string();
            if (it->is_regular_file(ec) && path.ends_with(".ogg") && path.find("/audio/loops/") == std::string::npos)
                PrefetchIfTaken(path);
        }
}

ClipPtr TakeBrowserDecoded(const std::string& path, std::span<const uint8_t> bytes) {
    const std::optional<OggLayout> layout = ReadOggLayout(bytes);
    if (!layout || layout->rate != MIXER_RATE) return nullptr;
    int channels = 0;
    const int64_t decoded = bs_sound_decoded_frames(path.c_str(), &channels);
    if (decoded < layout->frames || channels != layout->channels) return nullptr;
    std::vector<float> samples(size_t(layout->frames) * size_t(channels));
    // The browser's copy goes once the engine has its own (the asset cache keeps the clip).
    bs_sound_copy(path.c_str(), int(decoded - layout->frames), int(layout->frames), samples.data());
    return AudioClip::Create(ClipNameFromPath(path), std::move(samples), channels, MIXER_RATE);
}

}  // namespace bs

// A package of the page's files has come in (web/app/packages.js): the browser decodes ahead the sounds
// it brought too (the ones asked for already are not asked again).
extern "C" EMSCRIPTEN_KEEPALIVE void bs_web_sounds_arrived() { bs::PrefetchBrowserDecodedSounds(); }

// The page's tests: the browser's decoding of a file against the engine's own, as
// "FRAMES_BROWSER FRAMES_ENGINE MAX_DIFFERENCE", or "none" when the browser has not decoded it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bs_web_compare_decoding(const char* path) {
    static std::string text;
    bs::Result<std::string> bytes = bs::ReadWholeFile(path);
    if (!bytes) return "unreadable";
    const auto span = std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    bs::ClipPtr browser = bs::TakeBrowserDecoded(path, span);
    bs::ClipResult engine = bs::DecodeClip(span, path);
    if (!browser || !engine) return browser ? "engine failed" : "none";
    float most = 0;
    const std::vector<float> fromBrowser = browser->Floats(), fromEngine = (*engine)->Floats();
    const size_t n = std::min(fromBrowser.size(), fromEngine.size());
    for (size_t i = 0; i < n; ++i) most = std::max(most, std::abs(fromBrowser[i] - fromEngine[i]));
    text = std::to_string(browser->Samples()) + " " + std::to_string((*engine)->Samples()) + " " + std::to_string(most);
    return text.c_str();
}

namespace bs {

#else

void PrefetchBrowserDecodedSounds() {}
ClipPtr TakeBrowserDecoded(const std::string&, std::span<const uint8_t>) { return nullptr; }

#endif

}  // namespace bs
