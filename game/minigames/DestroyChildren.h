#pragma once

namespace bs {

class Node;

// Removes what a game made under a container: the children are collected into a list first, then
// each is destroyed at once; a failure on one child is logged and the others still go. `keep` (may
// be null) is spared.
void DestroyChildren(Node* container, const Node* keep = nullptr);

}  // namespace bs
