#pragma once
#include <cstddef>

#include "engine/render/DrawList.h"
#include "engine/ui/UiGraphicList.h"

namespace bs {

class Camera;
class TextureProvider;

// Emits every visible UI graphic of the open scenes into a draw list, back to front. The renderer
// owns one and calls Paint each frame after the scene's world sprites.
class UiPainter {
public:
    // camera null: the default view. Fully transparent graphics are skipped.
    void Paint(DrawList& out, TextureProvider& textures, const Camera* camera);
    // How many graphics the last Paint emitted.
    size_t PaintedCount() const { return _painted; }

private:
    UiGraphicList _list;
    size_t _painted = 0;
};

}  // namespace bs
