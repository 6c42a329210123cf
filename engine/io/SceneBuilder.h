#pragma once
// Turns a compiled scene or template file into live nodes (internal to engine/io).
#include <vector>

#include "engine/io/ScenePlan.h"

namespace bs {
class Node;
}

namespace bs::detail {

// Builds the file's root nodes under parent (null: roots of the active scene) in two passes: every node
// and component first, then every field, then the components' scene-data checks; components wake up
// once all of it is done. On any problem: one error logged (file, JSON location, reason), everything
// built so far destroyed, false.
bool BuildFile(const CompiledFile& file, Node* parent, std::vector<Node*>* roots);

}  // namespace bs::detail
