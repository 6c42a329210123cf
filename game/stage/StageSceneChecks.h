#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bs {

class Node;

// The pointer's ray finds a character, a spot or the carousel only by its collider's layer: a
// collider on another layer is a scene error, reported at load.
void CheckColliderLayer(const std::string& what, const Node& node, std::string_view layer,
                        std::vector<std::string>& problems);

}  // namespace bs
