#pragma once
#include "engine/core/Component.h"

namespace bs {

// Fades and locks a whole UI subtree: alpha multiplies the alpha of every graphic below (nested
// groups multiply), interactable false makes buttons and toggles below ignore the pointer, and
// blocksRaycasts false lets the pointer pass through the graphics below.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;  // start afresh here instead of multiplying with groups above

    float Alpha() const { return alpha; }
    void SetAlpha(float a);

    // The product of the enabled groups' alpha at and above node.
    static float GroupAlpha(const Node* node);
    static bool AllowsInteraction(const Node* node);
    static bool BlocksRaycasts(const Node* node);

    static void Describe(ComponentTypeBuilder<CanvasGroup>& t);
};

}  // namespace bs
