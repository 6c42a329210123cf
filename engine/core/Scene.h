#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"

namespace bs {

// An open scene: a name and its root nodes (in sibling order).
class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }
    const std::vector<std::unique_ptr<Node>>& Roots() const { return _roots; }
    size_t RootCount() const { return _roots.size(); }
    Node* Root(size_t i) const { return i < _roots.size() ? _roots[i].get() : nullptr; }
    Node* FindRoot(std::string_view name) const;
    // A node by path from a root: "Canvas/Carousel/Content".
    Node* FindPath(std::string_view path) const;

private:
    friend class Node;
    friend class Engine;
    friend class SceneManager;
    std::string _name;
    std::vector<std::unique_ptr<Node>> _roots;
};

}  // namespace bs
