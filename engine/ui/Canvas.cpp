/*
 * Fits a root camera-space canvas to the screen and works out which of two UI nodes draws on top.
 * Layout sizes the node in UI units, scales it so that a unit covers the right number of pixels,
 * and sets it in front of the main camera. It runs on enabling, in LateUpdate and whenever the
 * event system, which holds the enabled canvases, asks for it. The ordering queries first find the
 * canvas that governs a node by walking up its parents, then fall back on hierarchy order.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Camera.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRole.h"
#include "engine/ui/UiView.h"

namespace bs {
namespace {

// Tests only the component's own Enabled flag, so an enabled canvas on an inactive node still
// counts as a parent canvas. The role check is what makes the static_cast valid.
const Canvas* EnabledCanvasOn(const Node* n) {
    for (auto& c : n->Components())
        if (RoleOf(*c) == UiRole::Canvas && c->Enabled()) return static_cast<const Canvas*>(c.get());
    return nullptr;
}

// The tolerance is relative above 1 and absolute below it: 1920 may differ by about 0.0019, 0.5 by
// 0.000001.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b))); }
bool Near(Vector3 a, Vector3 b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }
bool Near(Vector2 a, Vector2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }
// q and -q are the same rotation, hence the absolute value of the dot product. Both must have unit
// length.
bool Near(const Quaternion& a, const Quaternion& b) {
    return std::fabs(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) - 1) < 1e-7f;
}

int Depth(const Node* n) {
    int d = 0;
    for (; n->Parent(); n = n->Parent()) ++d;
    return d;
}

// Pre-order position of target among all nodes of the open scenes (inactive ones included).
bool CountTo(const Node& n, const Node* target, uint32_t& counter) {
    // Counts before comparing, so the first node gets 1 and 0 is left to mean "not found". The
    // caller's counter runs on across roots and scenes.
    ++counter;
    if (&n == target) return true;
    for (auto& c : n.Children())
        if (CountTo(*c, target, counter)) return true;
    return false;
}

int SceneRank(const Node* root) {
    std::vector<Scene*> scenes;
    Engine::Current().Scenes().OpenScenes(scenes);
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == root->GetScene()) return int(i);
    // A root outside the open scenes ranks after all of them.
    return int(scenes.size());
}

}  // namespace

bool Canvas::IsRootCanvas() const {
    const Node* n = GetNode();
    if (!n) return false;
    for (const Node* p = n->Parent(); p; p = p->Parent())
        if (EnabledCanvasOn(p)) return false;
    return true;
}

// The first overriding canvas on the way up wins; without one, top ends as the outermost enabled
// canvas.
const Canvas* Canvas::SortingCanvas() const {
    const Node* n = GetNode();
    if (!n || overrideSorting) return this;
    const Canvas* top = this;
    for (const Node* p = n->Parent(); p; p = p->Parent())
        if (const Canvas* c = EnabledCanvasOn(p)) {
            if (c->overrideSorting) return c;
            top = c;
        }
    return top;
}

Rect Canvas::ScreenArea() const {
    const Engine& e = Engine::Current();
    if (coversWindow) return {0, 0, float(e.ScreenWidth()), float(e.ScreenHeight())};
    return e.GameViewRect();
}

// Blends the two ratios as logarithms, so halving and doubling weigh the same. With a 1920x1080
// reference, a 960x1080 area and a match of 0.5, the logs are -1 and 0, giving 2^-0.5, about 0.71.
// The floors of 1 keep zero sizes out of the division and the logarithm.
float Canvas::ScaleFactor() const {
    const Rect area = ScreenArea();
    float refW = std::max(1.0f, referenceResolution.x), refH = std::max(1.0f, referenceResolution.y);
    float logW = std::log2(std::max(1.0f, area.width) / refW);
    float logH = std::log2(std::max(1.0f, area.height) / refH);
    return std::exp2(Lerp(logW, logH, Clamp01(matchWidthOrHeight)));
}

void Canvas::RefreshLayout() {
    Node* n = GetNode();
    if (!n || !IsActiveAndEnabled() || renderMode != RenderMode::CameraSpace || !IsRootCanvas()) return;
    const Camera* camera = Camera::Main();
    UiView view = UiView::Of(camera);
    const Rect area = ScreenArea();
    float scale = ScaleFactor();
    // A 1200x540 area at scale 0.5 becomes 2400x1080 units.
    Vector2 size{area.width / scale, area.height / scale};
    float worldPerUnit = view.WorldUnitsPerPixel() * scale;
    // The area's centre, on the plane in front of the camera (the camera's axis is the game view's centre).
    Vector3 position = view.ScreenToWorld(area.center(), planeDistance);
    Quaternion rotation = camera ? camera->GetNode()->Rotation() : Quaternion::Identity();

    // Set only what changed, so an idle canvas does not dirty its whole subtree every frame.
    if (n->AnchorMin() != n->AnchorMax()) n->SetAnchorMax(n->AnchorMin());
    // The position set below is the area's centre, so the pivot has to be the centre of the rect.
    if (n->Pivot() != Vector2{0.5f, 0.5f}) n->SetPivot({0.5f, 0.5f});
    if (!Near(n->SizeDelta(), size)) n->SetSizeDelta(size);
    // The wanted scale is a world scale, so the parent's is divided out: 0.01 under a parent
    // scaled by 2 needs 0.005 locally. A parent axis near zero can't be undone, and the world
    // value is used as it is.
    Vector3 parentScale = n->Parent() ? n->Parent()->LossyScale() : Vector3{1, 1, 1};
    auto divide = [](float w, float p) { return std::fabs(p) > 1e-12f ? w / p : w; };
    Vector3 localScale{divide(worldPerUnit, parentScale.x), divide(worldPerUnit, parentScale.y),
                       divide(worldPerUnit, parentScale.z)};
    if (!Near(n->LocalScale(), localScale)) n->SetLocalScale(localScale);
    if (!Near(n->Rotation(), rotation)) n->SetRotation(rotation);
    if (!Near(n->Position(), position)) n->SetPosition(position);
}

Canvas* Canvas::Of(const Node* node) {
    for (const Node* n = node; n; n = n->Parent())
        if (const Canvas* c = EnabledCanvasOn(n)) return const_cast<Canvas*>(c);
    return nullptr;
}

// Walks the scenes from the start until it meets the node, so its cost grows with the node's
// position; DrawsBefore avoids that for a single pair. A node in no open scene keeps
// hierarchyOrder 0.
UiSortKey Canvas::SortKeyOf(const Node* node) {
    UiSortKey key;
    if (!node) return key;
    if (const Canvas* c = Of(node)) key.sortingOrder = c->SortingCanvas()->sortingOrder;
    std::vector<Scene*> scenes;
    Engine::Current().Scenes().OpenScenes(scenes);
    uint32_t counter = 0;
    for (Scene* s : scenes)
        for (auto& root : s->Roots())
            if (CountTo(*root, node, counter)) {
                key.hierarchyOrder = counter;
                return key;
            }
    return key;
}

// A strict ordering: equal or null nodes give false both ways round. Nodes under no canvas sort as
// order 0.
bool Canvas::DrawsBefore(const Node* a, const Node* b) {
    if (!a || !b || a == b) return false;
    const Canvas* ca = Of(a);
    const Canvas* cb = Of(b);
    int oa = ca ? ca->SortingCanvas()->sortingOrder : 0;
    int ob = cb ? cb->SortingCanvas()->sortingOrder : 0;
    if (oa != ob) return oa < ob;
    // Hierarchy order: an ancestor draws before its descendants; else compare where the two
    // branches split.
    int da = Depth(a), db = Depth(b);
    // Lift the deeper node to the other's depth. Meeting b here means b is an ancestor of a and
    // draws first.
    while (da > db) {
        a = a->Parent();
        --da;
        if (a == b) return false;
    }
    while (db > da) {
        b = b->Parent();
        --db;
        if (a == b) return true;
    }
    // Climb in step until the two are siblings. Roots share a null parent, so the loop ends there
    // at the latest.
    while (a->Parent() != b->Parent()) {
        a = a->Parent();
        b = b->Parent();
    }
    // Sibling indices compare only within one scene, so roots of different scenes go by the order
    // of the open scenes.
    if (!a->Parent()) {
        int sa = SceneRank(a), sb = SceneRank(b);
        if (sa != sb) return sa < sb;
    }
    return a->SiblingIndex() < b->SiblingIndex();
}

void Canvas::RefreshAll() {
    if (auto* events = Engine::Current().FindService<EventSystem>()) events->RefreshCanvases();
}

// Nested canvases register too; RefreshLayout returns early for them, and starts to act if they
// later become roots.
void Canvas::OnEnable() {
    EventSystem::Current().AddCanvas(this);
    RefreshLayout();
}

// Looks the service up without Current(), which would create an event system just to leave it.
void Canvas::OnDisable() {
    if (auto* events = Engine::Current().FindService<EventSystem>()) events->RemoveCanvas(this);
}

// Picks up camera or screen changes made since the event system's refresh in the input phase.
void Canvas::LateUpdate() { RefreshLayout(); }

void Canvas::Describe(ComponentTypeBuilder<Canvas>& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("renderMode", &Canvas::renderMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("coversWindow", &Canvas::coversWindow);
}

}  // namespace bs
