/*
 * Maps layer names to numbers and back through one fixed table, in which a name's position is its
 * layer number.
 */
#include "engine/core/Layers.h"

#include <array>

namespace bs {
namespace {
// The project's layer set-up; unnamed numbers stay free.
constexpr std::array<std::string_view, Layers::COUNT> NAMES = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Characters", "DragNDropSpot",
    "Carousel", "MiniGameObj"};
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match layer 3.
    if (name.empty()) return -1;
    for (int i = 0; i < COUNT; ++i)
        if (NAMES[i] == name) return i;
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= COUNT) return {};
    return NAMES[layer];
}

}  // namespace bs
