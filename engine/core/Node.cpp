/*
 * Keeps the node tree, its active state and its layout-based transforms. Ownership runs downwards:
 * a parent, or the scene for a root, holds each node, while the pointers back up are plain ones.
 * Layout and transform setters store local values and mark the subtree dirty, and LocalToWorld
 * rebuilds matrices only when asked, parents first. Active state is cached per node instead and
 * pushed down at once, telling the engine about each change.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace bs {

Node::Node(std::string name) : Object(std::move(name)) {}

Node::~Node() {
    // Children first, then components, so nothing outlives its node.
    _children.clear();
    _components.clear();
}

Node* Node::Create(std::string name, Node* parent) {
    std::unique_ptr<Node> node(new Node(std::move(name)));
    Node* raw = node.get();
    if (parent) {
        raw->_parent = parent;
        // Taken over directly, so a node born under an inactive parent starts inactive without an
        // activation callback.
        raw->_activeInHierarchy = parent->_activeInHierarchy;
        parent->_children.push_back(std::move(node));
    } else {
        Scene* scene = Engine::Current().Scenes().ActiveScene();
        raw->_scene = scene;
        scene->_roots.push_back(std::move(node));
    }
    return raw;
}

// Only roots store the scene, so moving a subtree needs no update in its descendants.
Scene* Node::GetScene() const { return Root()->_scene; }

Node* Node::FindChild(std::string_view name) const {
    for (auto& c : _children)
        if (c->Name() == name) return c.get();
    return nullptr;
}

// For "a/b" this finds child "a", then "b" below it. An empty path gives this node, a trailing
// slash is ignored, and a missing step gives null.
Node* Node::FindPath(std::string_view path) const {
    const Node* n = this;
    while (!path.empty() && n) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        n = n->FindChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(n);
}

Node* Node::Root() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    return const_cast<Node*>(n);
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->_parent)
        if (n == ancestor) return true;
    return false;
}

std::string Node::Path() const {
    if (!_parent) return Name();
    return _parent->Path() + "/" + Name();
}

// The list that owns this node. A node without a parent must have its scene set before this is
// called.
std::vector<std::unique_ptr<Node>>& Node::SiblingList() const {
    if (_parent) return _parent->_children;
    return _scene->_roots;
}

int Node::SiblingIndex() const {
    auto& list = SiblingList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    int from = SiblingIndex();
    int to = std::clamp(index, 0, int(list.size()) - 1);
    if (from == to || from < 0) return;
    auto self = std::move(list[from]);
    // Erasing first makes the index the final position: moving A to 2 in [A, B, C] leaves [B, C],
    // then gives [B, C, A].
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(self));
}

void Node::SetAsLastSibling() { SetSiblingIndex(int(SiblingList().size()) - 1); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// Hands ownership to the caller and leaves _parent and _scene at their old values; the node must
// be in its sibling list.
void Node::Detach(std::unique_ptr<Node>& out) {
    auto& list = SiblingList();
    int i = SiblingIndex();
    out = std::move(list[i]);
    list.erase(list.begin() + i);
}

void Node::SetParent(Node* parent, bool keepWorld) {
    if (parent == _parent && (parent || _scene)) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // Read before anything moves, since these depend on the old ancestors.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();

    std::unique_ptr<Node> self;
    Detach(self);
    // _parent is still the old one here, so a node made into a root stays in the scene it was in.
    Scene* scene = Root()->_scene;
    _parent = parent;
    _scene = nullptr;
    if (parent) {
        parent->_children.push_back(std::move(self));
    } else {
        _scene = scene ? scene : Engine::Current().Scenes().ActiveScene();
        _scene->_roots.push_back(std::move(self));
    }
    MarkTransformChanged();
    if (keepWorld) {
        Quaternion parentRot = parent ? parent->Rotation() : Quaternion{};
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3{1, 1, 1};
        _localRotation = (parentRot.Inverse() * worldRot).Normalized();
        // World scale 6 under a parent scale of 2 gives a local 3. On an axis where the parent's
        // scale is almost zero no quotient is usable, so the old local scale stays.
        auto divide = [](float w, float p, float old) { return std::fabs(p) > 1e-12f ? w / p : old; };
        _localScale = {divide(worldScale.x, parentScale.x, _localScale.x),
                       divide(worldScale.y, parentScale.y, _localScale.y),
                       divide(worldScale.z, parentScale.z, _localScale.z)};
        MarkTransformChanged();
        Vector3 local = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
        // Set through the setter so that the stored offset is measured from the new parent's
        // anchors.
        SetLocalPosition(local);
    }
    bool parentActive = parent ? parent->_activeInHierarchy : true;
    // Comes last, so activation callbacks see the node in its final place.
    UpdateActiveInHierarchy(parentActive);
}

// --- activation ---

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    // Under an inactive parent only the node's own flag changes, and no callback follows until the
    // parent is activated.
    UpdateActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && _activeSelf;
    // Descendants depend on this node only through this cached value, so if it is unchanged they
    // are too.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    if (Engine::HasCurrent()) Engine::Current().OnActivationChanged(this, now);
    // Indexed with the size read afresh each time, because the callback above may add children,
    // which would invalidate iterators.
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->UpdateActiveInHierarchy(now);
}

// --- components ---

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_node = this;
    _components.push_back(std::move(component));
    // Told last, when the component already has its node and is in the list.
    Engine::Current().OnComponentAttached(raw);
    return raw;
}

// --- transform ---

void Node::MarkTransformChanged() {
    // Rises on a node that is already dirty too, but the return below then leaves the descendants'
    // versions as they are.
    ++_transformVersion;
    if (_worldDirty) return;  // a dirty node's subtree is dirty already
    _worldDirty = true;
    for (auto& c : _children) c->MarkTransformChanged();
}

// The point in the parent's space that the anchored position is measured from. With a parent
// spanning -100 to 100, anchors 0 and 1 and pivot 0.25, it is -100 + 200 * 0.25 = -50.
Vector2 Node::AnchorReference() const {
    if (!_parent) return {};
    Rect pr = _parent->GetRect();
    Vector2 amin = pr.min() + Vector2::Scale(_anchorMin, pr.size());
    Vector2 amax = pr.min() + Vector2::Scale(_anchorMax, pr.size());
    return {amin.x + (amax.x - amin.x) * _pivot.x, amin.y + (amax.y - amin.y) * _pivot.y};
}

Rect Node::GetRect() const {
    Vector2 size = _sizeDelta;
    // Equal anchors make the size independent of the parent. Anchors 0 and 1 with a size delta of
    // -20 in a parent 200 wide give 180.
    if (_anchorMin != _anchorMax && _parent) {
        Vector2 ps = _parent->GetRect().size();
        size += Vector2::Scale(_anchorMax - _anchorMin, ps);
    }
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector3 Node::LocalPosition() const {
    Vector2 p = AnchorReference() + _anchoredPosition;
    return {p.x, p.y, _localZ};
}

void Node::SetLocalPosition(Vector3 p) {
    _anchoredPosition = p.xy() - AnchorReference();
    _localZ = p.z;
    MarkTransformChanged();
}

void Node::SetLocalRotation(const Quaternion& q) {
    _localRotation = q;
    MarkTransformChanged();
}

void Node::SetLocalScale(Vector3 s) {
    _localScale = s;
    MarkTransformChanged();
}

const Matrix4x4& Node::LocalToWorld() const {
    if (_worldDirty) {
        Matrix4x4 local = Matrix4x4::TRS(LocalPosition(), _localRotation, _localScale);
        // Asking the parent first cleans the ancestors before this node. That keeps the rule
        // MarkTransformChanged relies on: no clean node sits below a dirty one.
        _localToWorld = _parent ? _parent->LocalToWorld() * local : local;
        _worldDirty = false;
    }
    return _localToWorld;
}

void Node::SetPosition(Vector3 world) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(world) : world);
}

Quaternion Node::Rotation() const {
    Quaternion q = _localRotation;
    // Each ancestor multiplies from the left, so the root's rotation is applied last.
    for (const Node* n = _parent; n; n = n->_parent) q = n->_localRotation * q;
    return q;
}

void Node::SetRotation(const Quaternion& world) {
    Quaternion parentRot = _parent ? _parent->Rotation() : Quaternion{};
    SetLocalRotation((parentRot.Inverse() * world).Normalized());
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate when a rotated
// node sits below a non-uniformly scaled one.
Vector3 Node::LossyScale() const {
    Vector3 s = _localScale;
    for (const Node* n = _parent; n; n = n->_parent) s = Vector3::Scale(s, n->_localScale);
    return s;
}

// Anchors, pivot and size shape this node's rect, which children place themselves against, so the
// whole subtree has to be marked.
void Node::SetAnchorMin(Vector2 v) { _anchorMin = v; MarkTransformChanged(); }
void Node::SetAnchorMax(Vector2 v) { _anchorMax = v; MarkTransformChanged(); }
void Node::SetPivot(Vector2 v) { _pivot = v; MarkTransformChanged(); }
void Node::SetSizeDelta(Vector2 v) { _sizeDelta = v; MarkTransformChanged(); }
void Node::SetAnchoredPosition(Vector2 v) { _anchoredPosition = v; MarkTransformChanged(); }
void Node::SetAnchoredPosition3D(Vector3 v) {
    _anchoredPosition = v.xy();
    _localZ = v.z;
    MarkTransformChanged();
}

}  // namespace bs
