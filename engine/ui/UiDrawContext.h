#pragma once
#include "engine/ui/Affine2D.h"

namespace bs {

class TextureProvider;

// What a graphic needs to emit its triangles.
struct UiDrawContext {
    Affine2D localToWindow;  // node-local units -> window pixels (top-left origin, y down)
    float alpha = 1;         // inherited canvas-group alpha
    TextureProvider* textures = nullptr;
};

}  // namespace bs
