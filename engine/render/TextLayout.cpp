/*
 * Places a block of text inside a box, working out each axis on its own and rounding to whole
 * pixels.
 */
#include "engine/render/TextLayout.h"

#include <cmath>

namespace bs {
namespace {

float Place(float start, float extent, float content, TextAlign align) {
    switch (align) {
        case TextAlign::Start: return start;
        // Oversized content overhangs both sides equally: start 10, extent 100, content 120 gives
        // 0.
        case TextAlign::Center: return start + (extent - content) * 0.5f;
        case TextAlign::End: return start + extent - content;
    }
    return start;
}

}  // namespace

Vector2 AlignInBox(TextSize size, const Rect& box, TextAlign horizontal, TextAlign vertical) {
    return {std::floor(Place(box.x, box.width, float(size.width), horizontal) + 0.5f),
            std::floor(Place(box.y, box.height, float(size.height), vertical) + 0.5f)};
}

}  // namespace bs
