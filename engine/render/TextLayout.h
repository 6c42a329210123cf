#pragma once
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/TextRasterizer.h"

namespace bs {

enum class TextAlign { Start, Center, End };  // left / top, middle, right / bottom

// Top-left corner, in window pixels, for a block of text of `size` aligned inside `box`. Snapped to whole
// pixels so that text drawn 1:1 samples its texels exactly and stays crisp.
Vector2 AlignInBox(TextSize size, const Rect& box, TextAlign horizontal, TextAlign vertical);

}  // namespace bs
