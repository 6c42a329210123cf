#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextRasterizer.h"

namespace bs {

struct CachedText {
    TextureId texture = 0;  // 0 for empty text: nothing to draw
    int width = 0, height = 0;
};

// Rendered strings kept as textures, so a label that does not change is rasterised once, not every frame.
// Textures are white: tint them with the vertex colour, so one texture serves every colour of the same text.
// Least recently used strings go first, but never one used in the current frame (its id may sit in this
// frame's DrawList). The backend and the rasteriser must outlive the cache.
class TextCache {
public:
    static constexpr size_t DEFAULT_CAPACITY = 256;

    TextCache(RenderBackend& backend, TextRasterizer& rasterizer, size_t capacity = DEFAULT_CAPACITY);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Call once per frame, before the frame's Get calls; without it every string counts as this frame's and
    // the cache can only grow.
    void NewFrame() { ++_frame; }
    CachedText Get(std::string_view utf8, int pixelSize);
    void Clear();

    size_t Size() const { return _entries.size(); }
    // How many times text was rasterised since the cache was made (misses).
    uint64_t Rasterized() const { return _rasterized; }

private:
    struct Key {
        std::string text;
        int size;
    };
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return Compare(a.text, a.size, b.text, b.size);
        }
        static bool Compare(std::string_view at, int as, std::string_view bt, int bs) {
            return as != bs ? as < bs : at < bt;
        }
    };
    struct Lookup {
        std::string_view text;
        int size;
    };
    struct Entry {
        CachedText value;
        uint64_t lastFrame = 0;
        uint64_t lastUse = 0;
    };
    void EvictOne();

    RenderBackend& _backend;
    TextRasterizer& _rasterizer;
    size_t _capacity;
    std::map<Key, Entry, KeyLess> _entries;
    uint64_t _frame = 0, _clock = 0, _rasterized = 0;
};

}  // namespace bs
