/*
 * Finds nodes by name or slash-separated path; among roots of equal name the first wins.
 */
#include "engine/core/Scene.h"

namespace bs {

Node* Scene::FindRoot(std::string_view name) const {
    for (auto& r : _roots)
        if (r->Name() == name) return r.get();
    return nullptr;
}

Node* Scene::FindPath(std::string_view path) const {
    // For "A/B/C", root A is asked for "B/C"; without a slash the whole path is the root's name.
    size_t slash = path.find('/');
    Node* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->FindPath(path.substr(slash + 1));
}

}  // namespace bs
