/*
 * Walks from a node up through its ancestors and combines the enabled groups it meets: alphas
 * multiply, while the two flags hold only if each group reached allows them. With no group, the
 * results are 1 and true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UiRole.h"

namespace bs {

void CanvasGroup::SetAlpha(float a) { alpha = Clamp01(a); }

namespace {

// Calls visit(group) for each enabled group from node upwards, stopping after one that ignores
// the groups above it or when visit returns false.
template <class F>
void ForEachGroup(const Node* node, F visit) {
    for (const Node* n = node; n; n = n->Parent())
        for (auto& c : n->Components()) {
            if (RoleOf(*c) != UiRole::CanvasGroup) continue;
            auto* g = static_cast<const CanvasGroup*>(c.get());
            // A disabled group is skipped entirely, its ignoreParentGroups included.
            if (!g->Enabled()) continue;
            if (!visit(*g) || g->ignoreParentGroups) return;
        }
}

}  // namespace

float CanvasGroup::GroupAlpha(const Node* node) {
    float a = 1;
    ForEachGroup(node, [&](const CanvasGroup& g) {
        // alpha is a public field that can bypass SetAlpha, so it is clamped here too. Two nested
        // groups at 0.5 give 0.25.
        a *= Clamp01(g.alpha);
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const Node* node) {
    bool allowed = true;
    // The assigned value is also the return value, so the first false ends the walk.
    ForEachGroup(node, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::BlocksRaycasts(const Node* node) {
    bool blocks = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
    return blocks;
}

void CanvasGroup::Describe(ComponentTypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace bs
