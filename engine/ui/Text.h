#pragma once
#include <cstdint>
#include <string>

#include "engine/core/EnumRange.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/TextureProvider.h"

namespace bs {

// Where a text block sits in its rect.
enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
constexpr EnumRange FieldRange(TextAnchor) { return {0, 8}; }

// A line or block of text. The renderer rasterises it (TextureProvider::RenderText) at the size it
// has on screen; the text draws as one textured quad placed in the rect by its alignment.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 36;  // UI units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // break lines at the rect's width

    HorizontalAlign Horizontal() const { return HorizontalAlign(int(alignment) % 3); }
    // 0 top, 1 middle, 2 bottom.
    int VerticalRow() const { return int(alignment) / 3; }

    void Emit(DrawList& out, const UiDrawContext& ctx) const override;

    static void Describe(ComponentTypeBuilder<Text>& t);
};

}  // namespace bs
