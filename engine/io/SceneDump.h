#pragma once
#include <iosfwd>

#include "engine/io/Json.h"

namespace bs {

// Writes every open scene of the current engine as JSON, for debugging and tests:
//   {<summary members>, "scenes": [{"name": "Sea", "nodes": [{"path": "Canvas/Stage", "active": true,
//     "activeInHierarchy": true, "layer": "UI", "siblingIndex": 0, "position": [x, y, z],
//     "lossyScale": [x, y, z], "anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y],
//     "sizeDelta": [x, y], "size": [w, h], "anchoredPosition": [x, y],
//     "components": [{"type": "Image", "enabled": true, "fields": {"_color": [...], ...}}]}]}]}
// Nodes are listed depth first; each component lists all its registered fields, authored and state;
// whole-number fields are written as integers. `summary` (an object, e.g. who stands on which spot)
// goes first, so a reader sees it at the top.
void DumpScene(std::ostream& out, const Json& summary = Json::object());

}  // namespace bs
