#include "engine/render/TextCache.h"

#include <algorithm>

namespace bs {

TextCache::TextCache(RenderBackend& backend, TextRasterizer& rasterizer, size_t capacity)
    : _backend(backend), _rasterizer(rasterizer), _capacity(std::max<size_t>(1, capacity)) {}

TextCache::~TextCache() { Clear(); }

void TextCache::Clear() {
    for (auto& [key, entry] : _entries) _backend.DestroyTexture(entry.value.texture);
    _entries.clear();
}

CachedText TextCache::Get(std::string_view utf8, int pixelSize) {
    ++_clock;
    auto it = _entries.find(Lookup{utf8, pixelSize});
    if (it != _entries.end()) {
        it->second.lastFrame = _frame;
        it->second.lastUse = _clock;
        return it->second.value;
    }
    if (_entries.size() >= _capacity) EvictOne();

    CachedText value;
    const Bitmap image = _rasterizer.Render(utf8, pixelSize, Color::White());
    ++_rasterized;
    if (!image.Empty()) {
        value.texture = _backend.CreateTexture(image);
        // A texture that could not be made is cached with no size, so it is neither drawn as a white box nor
        // retried (and logged) every frame.
        if (value.texture != 0) value.width = image.Width(), value.height = image.Height();
    }
    _entries.emplace(Key{std::string(utf8), pixelSize}, Entry{value, _frame, _clock});
    return value;
}

void TextCache::EvictOne() {
    auto victim = _entries.end();
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->second.lastFrame == _frame) continue;  // may be in this frame's DrawList
        if (victim == _entries.end() || it->second.lastUse < victim->second.lastUse) victim = it;
    }
    if (victim == _entries.end()) return;  // all in use this frame: grow for now
    _backend.DestroyTexture(victim->second.value.texture);
    _entries.erase(victim);
}

}  // namespace bs
