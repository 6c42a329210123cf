/*
 * Looks up the expected layer's number by name and compares it with the node's; a mismatch appends
 * one message naming both layers, a match adds nothing.
 */
#include "game/stage/StageSceneChecks.h"

#include "engine/core/Layers.h"
#include "engine/core/Node.h"

namespace bs {

void CheckColliderLayer(const std::string& what, const Node& node, std::string_view layer,
                        std::vector<std::string>& problems) {
    if (node.Layer() == Layers::NameToLayer(layer)) return;
    problems.push_back(what + " has its collider on the layer '" + std::string(Layers::LayerToName(node.Layer())) +
                       "', not '" + std::string(layer) + "'");
}

}  // namespace bs
