#pragma once

namespace bs {

class Node;

// When the children go: at once, or at the end of the frame (what else runs this frame still sees them).
enum class DestroyTime { Now, EndOfFrame };

// Removes what a game made under a container: the children are collected into a list first, then
// each is destroyed; a failure on one child is logged and the others still go. `keep` (may be null)
// is spared.
void DestroyChildren(Node* container, const Node* keep = nullptr, DestroyTime when = DestroyTime::Now);

}  // namespace bs
