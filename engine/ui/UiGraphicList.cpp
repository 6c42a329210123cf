/*
 * Flattens the open scenes into a list of drawable graphics, each with the sorting, alpha and
 * input state gathered on the way down. Collect rebuilds the list from scratch and Visit fills it
 * recursively; SortForDrawing then reorders that result, so it must follow Collect. Entries hold
 * plain pointers, so they are usable only while their graphics exist.
 */
#include "engine/ui/UiGraphicList.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRole.h"

namespace bs {

void UiGraphicList::Collect() {
    _entries.clear();
    _scenes.clear();
    _counter = 0;
    Engine::Current().Scenes().OpenScenes(_scenes);
    for (Scene* scene : _scenes)
        for (size_t i = 0; i < scene->RootCount(); ++i) Visit(*scene->Root(i), {});
}

void UiGraphicList::SortForDrawing() {
    std::sort(_entries.begin(), _entries.end(),
              [](const UiGraphicEntry& a, const UiGraphicEntry& b) { return a.key < b.key; });
}

// The state is passed by value, so what a node changes reaches its descendants but not its
// siblings.
void UiGraphicList::Visit(const Node& node, Inherited s) {
    if (!node.ActiveInHierarchy()) return;
    ++_counter;
    // Canvases and groups on this node apply to its own graphics too.
    bool hasGraphic = false;
    for (auto& c : node.Components()) {
        switch (RoleOf(*c)) {
            case UiRole::Canvas: {
                auto* canvas = static_cast<const Canvas*>(c.get());
                if (!canvas->IsActiveAndEnabled()) return;  // a disabled canvas hides its subtree
                // A nested canvas keeps the inherited order unless it overrides it. Both inCanvas
                // tests must precede setting the flag, as they recognise the outermost canvas.
                if (!s.inCanvas || canvas->overrideSorting) s.sortingOrder = canvas->sortingOrder;
                if (!s.inCanvas) s.inGameView = !canvas->coversWindow;
                s.inCanvas = true;
                break;
            }
            case UiRole::CanvasGroup: {
                auto* group = static_cast<const CanvasGroup*>(c.get());
                // Unlike a disabled canvas, a disabled group is merely ignored and the subtree is
                // still visited.
                if (!group->IsActiveAndEnabled()) break;
                if (group->ignoreParentGroups) {
                    s.alpha = 1;
                    s.blocksRaycasts = s.interactable = true;
                }
                // Alphas multiply down the tree: 0.5 inside 0.8 gives 0.4, or 0.5 if the inner
                // group ignores its parents.
                s.alpha *= Clamp01(group->alpha);
                s.blocksRaycasts = s.blocksRaycasts && group->blocksRaycasts;
                s.interactable = s.interactable && group->interactable;
                break;
            }
            case UiRole::Graphic:
                hasGraphic = true;
                break;
            case UiRole::None:
                break;
        }
    }
    // A second pass, so a canvas or group counts even when listed after the graphic on its node.
    if (s.inCanvas && hasGraphic)
        for (auto& c : node.Components()) {
            if (RoleOf(*c) != UiRole::Graphic) continue;
            auto* g = static_cast<Graphic*>(c.get());
            if (!g->IsActiveAndEnabled()) continue;
            _entries.push_back(
                {g, {s.sortingOrder, _counter++}, s.alpha, s.blocksRaycasts, s.interactable, s.inGameView});
        }
    for (auto& child : node.Children()) Visit(*child, s);
}

}  // namespace bs
