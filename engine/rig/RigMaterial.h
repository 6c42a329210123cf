#pragma once
#include <string_view>

#include "engine/math/Color.h"

namespace bs {

// How a rig's slot colours are shown. "locked" is the dark greyscale look of a locked character.
enum class RigMaterial { Default, Locked };

// Brightness left in a locked character's grey.
constexpr float LOCKED_DARKEN = 0.35f;

// "default" / "locked"; false for any other name (out is left alone).
bool ParseRigMaterial(std::string_view name, RigMaterial& out);
const char* RigMaterialName(RigMaterial material);

// A slot colour under the material (alpha kept).
constexpr Color ApplyRigMaterial(RigMaterial material, Color c) {
    if (material != RigMaterial::Locked) return c;
    float grey = (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) * LOCKED_DARKEN;
    return {grey, grey, grey, c.a};
}

}  // namespace bs
