#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"  // IWYU pragma: export
#include "engine/core/Ref.h"     // IWYU pragma: export
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace bs {

class Component;
class Scene;

// A scene-graph node with rectangle layout. Owns its children and its components.
//
// Layout: anchor points are parentRect.min + anchor * parentRect.size; the rect size is
// (anchorMax - anchorMin) * parentRect.size + sizeDelta; the local position is
// lerp(anchorMinPoint, anchorMaxPoint, pivot) + anchoredPosition (z kept). A root's parent rect is
// empty at the origin, so there the anchored position is the local position.
class Node final : public Object {
public:
    // A new node under parent, or a new root of the active scene.
    static Node* Create(std::string name, Node* parent = nullptr);
    ~Node() override;

    // --- hierarchy ---
    Node* Parent() const { return _parent; }
    Scene* GetScene() const;
    size_t ChildCount() const { return _children.size(); }
    Node* Child(size_t i) const { return i < _children.size() ? _children[i].get() : nullptr; }
    Node* FindChild(std::string_view name) const;  // direct child by name
    Node* FindPath(std::string_view path) const;   // "a/b/c" below this node
    void SetParent(Node* parent, bool keepWorld = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Node* Root() const;  // topmost ancestor (itself for a root)
    bool IsChildOf(const Node* ancestor) const;
    std::string Path() const;  // names from the root, joined by '/'

    // --- activation and layers ---
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    // --- components ---
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);
    size_t ComponentCount() const { return _components.size(); }
    Component* GetComponentAt(size_t i) const { return _components[i].get(); }
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& child : _children)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : _children) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->_parent)
            if (T* t = n->GetComponent<T>()) return t;
        return nullptr;
    }

    // --- local transform ---
    Vector3 LocalPosition() const;
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s);

    // --- world transform ---
    const Matrix4x4& LocalToWorld() const;
    Matrix4x4 WorldToLocal() const { return LocalToWorld().InverseAffine(); }
    Vector3 Position() const { return LocalToWorld().Translation(); }
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 LossyScale() const;
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorld().MultiplyPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return WorldToLocal().MultiplyPoint(world); }

    // --- rectangle layout ---
    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    Vector3 AnchoredPosition3D() const { return {_anchoredPosition.x, _anchoredPosition.y, _localZ}; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetAnchoredPosition3D(Vector3 v);
    Rect GetRect() const;  // in the node's own local space

    // Called when this node's world placement or rect may have changed.
    void MarkTransformChanged();
    uint32_t TransformVersion() const { return _transformVersion; }

    const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    friend class SceneManager;
    explicit Node(std::string name);

    Vector2 AnchorReference() const;
    void UpdateActiveInHierarchy(bool parentActive);
    void Detach(std::unique_ptr<Node>& out);
    std::vector<std::unique_ptr<Node>>& SiblingList() const;

    Node* _parent = nullptr;
    Scene* _scene = nullptr;  // set on roots only
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    int _layer = 0;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100, 100};
    Vector2 _anchoredPosition{};
    float _localZ = 0;
    Quaternion _localRotation{};
    Vector3 _localScale{1, 1, 1};

    mutable Matrix4x4 _localToWorld{};
    mutable bool _worldDirty = true;
    uint32_t _transformVersion = 0;
};

}  // namespace bs
