#pragma once
#include <iosfwd>

namespace bs {

// Writes every open scene of the current engine as JSON, for debugging and tests:
//   {"scenes": [{"name": "Sea", "nodes": [{"path": "Canvas/Stage", "active": true,
//     "activeInHierarchy": true, "layer": "UI", "position": [x, y, z], "lossyScale": [x, y, z],
//     "components": [{"type": "Image", "enabled": true, "fields": {"_color": [...], ...}}]}]}]}
// Nodes are listed depth first; each component lists all its registered fields, authored and state.
void DumpScene(std::ostream& out);

}  // namespace bs
