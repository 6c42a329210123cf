#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/EnumRange.h"

#include "engine/math/Vector2.h"
#include "engine/render/DrawList.h"

namespace bs {

class Sprite;
class StreamTexture;

enum class HorizontalAlign : int32_t { Left = 0, Center = 1, Right = 2 };
constexpr EnumRange FieldRange(HorizontalAlign) { return {0, 2}; }

// A text to rasterise: white glyphs on transparent, tinted by the vertex colour when drawn.
struct TextRequest {
    std::string_view text;
    float pixelSize = 0;                            // font size in window pixels
    float wrapWidth = 0;                            // break lines to fit this many pixels; 0 keeps one line per '\n'
    HorizontalAlign align = HorizontalAlign::Left;  // of the lines within the block
};

struct RenderedText {
    TextureId texture = 0;  // 0: nothing to draw
    Vector2 size{};         // of the texture, in pixels
};

// What the renderer gives the UI when graphics emit their triangles: textures for sprites and for
// rendered text. The render layer implements it and keeps its own caches.
class TextureProvider {
public:
    virtual ~TextureProvider() = default;
    virtual TextureId SpriteTexture(const Sprite& sprite) = 0;
    virtual RenderedText RenderText(const TextRequest& request) = 0;
    // The texture showing a stream's current picture (uploaded again when it changed); 0 draws flat colour.
    virtual TextureId StreamTextureId(const StreamTexture& stream) {
        (void)stream;
        return 0;
    }
};

}  // namespace bs
