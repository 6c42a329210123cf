#pragma once
#include <string>

#include "engine/math/Color.h"

namespace bs {

class Node;
class Text;

// The pieces the engine's own overlays (the house banner, the parental gate) are drawn with, built in
// code rather than read from a scene.

// A child stretched over its parent, less `inset` on the left and right together.
Node* AddStretchedChild(Node* parent, const char* name, float inset = 0);

// A line of text centred in a child stretched over `parent`, which lets touches through to what lies
// below it.
Text* AddCentredLabel(Node* parent, const char* name, std::string text, float size, Color color, float inset = 0);

}  // namespace bs
