/*
 * Builds the shared overlay pieces in code, with each label placed on its own stretched child
 * node.
 */
#include "engine/platform/OverlayWidgets.h"

#include "engine/core/Node.h"
#include "engine/ui/Text.h"

namespace bs {

Node* AddStretchedChild(Node* parent, const char* name, float inset) {
    Node* n = Node::Create(name, parent);
    n->SetAnchorMin({0, 0});
    n->SetAnchorMax({1, 1});
    // Between stretched anchors the size delta adds to the parent's size: an inset of 40 in a
    // 600-wide parent leaves 560.
    n->SetSizeDelta({-inset, 0});
    return n;
}

Text* AddCentredLabel(Node* parent, const char* name, std::string text, float size, Color color, float inset) {
    Text* t = AddStretchedChild(parent, name, inset)->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->SetColor(color);
    t->SetRaycastTarget(false);
    return t;
}

}  // namespace bs
