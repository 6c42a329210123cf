#pragma once
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace bs {

// Every T in the scene that holds `anyNode` (inactive nodes included), root by root; for scene-data
// checks, which run before anything wakes up and so cannot rely on the static instances.
template <class T>
void SceneComponents(const Node* anyNode, std::vector<T*>& out) {
    const Node* root = anyNode->Root();
    if (Scene* scene = root->GetScene()) {
        for (auto& r : scene->Roots()) r->GetComponentsInChildren<T>(out, true);
    } else {
        root->GetComponentsInChildren<T>(out, true);
    }
}

}  // namespace bs
