/*
 * Empties a container in two passes, first listing the children to remove and then destroying
 * them, so that removal cannot disturb the walk over the child list.
 */
#include "game/minigames/DestroyChildren.h"

#include <exception>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace bs {

void DestroyChildren(Node* container, const Node* keep, DestroyTime when) {
    if (!container) return;
    // Holds references and not raw pointers: an entry whose node has gone by its turn reads as
    // null and is skipped.
    std::vector<Ref<Node>> children;
    children.reserve(container->ChildCount());
    for (size_t i = 0; i < container->ChildCount(); ++i)
        if (container->Child(i) != keep) children.emplace_back(container->Child(i));
    for (Ref<Node>& child : children) {
        try {
            if (Node* n = child.Get()) {
                if (when == DestroyTime::Now)
                    Object::DestroyImmediate(n);
                else
                    Object::Destroy(n);
            }
        } catch (const std::exception& e) {
            Log::Error(std::string("could not remove a spawned object: ") + e.what(), container);
        }
    }
}

}  // namespace bs
