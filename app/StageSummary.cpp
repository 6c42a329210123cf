/*
 * Takes a snapshot of the running stage as JSON, keeping no state of its own. StageSummary reads
 * the spot registry and the current engine, then Controls walks the open scenes for whatever can
 * be pressed. One UiView of the main camera serves all the controls, so their rects belong to the
 * same moment and projection. Geometry comes out with its origin at the top-left, while the
 * engine's game view counts from the bottom.
 */
#include "app/StageSummary.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiView.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/DragNDropSpot.h"

namespace bs {

namespace {

// Keeps one decimal, with halves going away from zero: 12.34 becomes 12.3 and 2.25 becomes 2.3.
double Round(double v) { return std::round(v * 10) / 10; }

// The node's rect in window pixels (the box around its four corners).
Json WindowRect(const UiView& view, const Node& node) {
    // All four corners are transformed, since under a rotation two opposite ones would not bound
    // the node.
    const Affine2D toWindow = view.NodeToWindow(node);
    const Rect r = node.GetRect();
    // The box starts inside out, so the first corner replaces all four sides.
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    for (Vector2 corner : {r.min(), r.max(), Vector2{r.x, r.y + r.height}, Vector2{r.x + r.width, r.y}}) {
        const Vector2 p = toWindow.Apply(corner);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return Json::array({Round(left), Round(top), Round(right), Round(bottom)});
}

// Looks from the node itself up to its root; one enabled group with either setting off is enough
// to block, whatever the groups above it say.
bool BlockedByGroup(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent())
        if (const CanvasGroup* g = n->GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled())
            if (!g->blocksRaycasts || !g->interactable) return true;
    return false;
}

bool Answers(const Selectable& control) {
    const Node& node = *control.GetNode();
    if (!control.IsActiveAndEnabled() || !control.IsInteractable() || BlockedByGroup(node)) return false;
    // Only pictures on the control's own node count: one whose picture sits on a child node is
    // reported as not answering.
    for (auto& c : node.Components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->IsActiveAndEnabled() && g->RaycastTarget())
            return true;
    return false;
}

Json Controls(const UiView& view) {
    std::vector<Scene*> scenes;
    Engine::Current().Scenes().OpenScenes(scenes);
    Json out = Json::array();
    std::vector<Selectable*> found;
    for (Scene* s : scenes)
        for (auto& root : s->Roots()) {
            found.clear();
            root->GetComponentsInChildren(found);
            for (const Selectable* control : found) {
                const Node* node = control->GetNode();
                // This tests the node alone, so a control found here that is itself switched off
                // is still listed, with answers false.
                if (!node || !node->ActiveInHierarchy()) continue;
                Json entry = Json::object();
                entry["node"] = node->Path();
                entry["rect"] = WindowRect(view, *node);
                entry["answers"] = Answers(*control);
                out.push_back(std::move(entry));
            }
        }
    return out;
}

}  // namespace

Json StageSummary() {
    Json spots = Json::array();
    for (const DragNDropSpot* spot : DragNDropSpot::Spots) {
        Json entry = Json::object();
        const Node* node = spot->GetNode();
        entry["spot"] = node ? node->Name() : std::string();
        entry["channel"] = spot->Channel();
        auto pan = CharacterBase::ChannelPan(spot->Channel());
        // Rounded to three decimals; a channel without a pan gives null, which keeps it apart from
        // a pan of 0.
        entry["pan"] = pan ? Json(std::round(double(*pan) * 1000) / 1000) : Json(nullptr);
        const CharacterBase* who = spot->Character();
        const Node* whoNode = who ? who->GetNode() : nullptr;
        entry["type"] = who ? Json(int(who->CharacterType)) : Json(nullptr);
        entry["musician"] = who ? Json(std::string(CharacterTypeName(who->CharacterType))) : Json(nullptr);
        entry["node"] = whoNode ? Json(whoNode->Path()) : Json(nullptr);
        spots.push_back(std::move(entry));
    }
    Json summary = Json::object();
    summary["spots"] = std::move(spots);
    const Engine& engine = Engine::Current();
    const UiView view = UiView::Of(Camera::Main());
    const Rect& game = engine.GameViewRect();
    const double height = engine.ScreenHeight();
    summary["window"] = Json::array({engine.ScreenWidth(), engine.ScreenHeight()});
    // Flips the vertical axis: in a window 720 high, a view with y 0 and height 600 gets top 720 -
    // 0 - 600 = 120 and bottom 720.
    summary["view"] = Json::array({game.x, height - game.y - game.height, game.x + game.width, height - game.y});
    summary["controls"] = Controls(view);
    return summary;
}

}  // namespace bs
