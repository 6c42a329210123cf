/*
 * Converts between material names and enum values; matching is exact and case-sensitive, and a
 * failed parse does not write to out.
 */
#include "engine/rig/RigMaterial.h"

namespace bs {

bool ParseRigMaterial(std::string_view name, RigMaterial& out) {
    if (name == "default") {
        out = RigMaterial::Default;
        return true;
    }
    if (name == "locked") {
        out = RigMaterial::Locked;
        return true;
    }
    return false;
}

const char* RigMaterialName(RigMaterial material) { return material == RigMaterial::Locked ? "locked" : "default"; }

}  // namespace bs
