#pragma once
#include "engine/math/Color.h"
#include "engine/render/DrawList.h"
#include "engine/rig/RigMaterial.h"
#include "engine/rig/RigPose.h"
#include "engine/rig/RigTransform.h"
#include "engine/rig/TextureResolver.h"
#include "engine/ui/Affine2D.h"

namespace bs {

struct RigDrawParams {
    Affine2D rigToPixels;  // rig space (y up) to window pixels (y down)
    Color color{};        // multiplied over every slot
    RigMaterial material = RigMaterial::Default;
    TextureResolver* textures = nullptr;  // none: sprite slots draw as flat quads
};

// Appends the posed rig's slots to `out` as triangles, back to front. Slots that end up fully
// transparent are skipped. Allocates only when `out` has to grow.
void TessellateRig(const RigPose& pose, const RigDrawParams& params, DrawList& out);

}  // namespace bs
