/*
 * Puts up a full-screen card that runs a stored action only after its button has been held long
 * enough. Ask builds the card and hands the action to the component on the button; that
 * component's Update counts real time while the pointer is down, widens the progress bar, and at
 * the end destroys the card and runs the action. The cross destroys the card and leaves the action
 * unused.
 */
#include "engine/platform/ParentalGate.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/platform/OverlayWidgets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace bs {

namespace {

// Neither the cross nor a finished hold resets this; Shown relies on the Ref to tell that the node
// is gone.
Ref<Node> g_shown;
constexpr float BAR_WIDTH = 600;

// Both anchors sit on one point of the parent, so the size is absolute and the position is an
// offset from that point.
Node* Box(const char* name, Node* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    Node* n = Node::Create(name, parent);
    n->SetAnchorMin(anchor);
    n->SetAnchorMax(anchor);
    n->SetAnchoredPosition(position);
    n->SetSizeDelta(size);
    return n;
}

// The shape is made from the node's current size, so the size has to be set before this is called.
Image* Fill(Node* n, Color color, ShapeKind shape = ShapeKind::RoundedRect) {
    Image* i = n->AddComponent<Image>();
    Vector2 s = n->SizeDelta();
    i->sprite = Sprite::Shape(shape, int(s.x), int(s.y), shape == ShapeKind::RoundedRect ? 28 : 0);
    i->SetColor(color);
    return i;
}

void Label(Node* parent, std::string text, float size, Color color) {
    AddCentredLabel(parent, "Label", std::move(text), size, color, 40);
}

// "https://example.org/page" -> "example.org": what a parent needs to see before saying yes.
std::string Destination(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // In a store link the part after the scheme is a word such as "details", which would tell a
    // parent nothing.
    return url.starts_with("market://") ? "the app store" : host;
}

}  // namespace

Node* ParentalGate::Shown() { return g_shown.Get(); }

bool ParentalGate::Ask(const std::string& url, std::function<void()> pass) {
    if (!Engine::HasCurrent()) {
        Log::Error("Parental gate: no running game to ask in; the link stays closed");
        return false;
    }
    // Without this a second link would stack its card on top of the first.
    if (Node* old = g_shown.Get()) Object::Destroy(old);

    Node* root = Node::Create("ParentalGate");
    Engine::Current().Scenes().DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortingOrder = SORTING_ORDER;
    root->SetAnchorMin({0, 0});
    root->SetAnchorMax({1, 1});
    root->SetSizeDelta({0, 0});

    Node* shade = Node::Create("Shade", root);
    shade->SetAnchorMin({0, 0});
    shade->SetAnchorMax({1, 1});
    shade->SetSizeDelta({0, 0});
    shade->AddComponent<Image>()->SetColor({0.02f, 0.03f, 0.08f, 0.82f});  // takes every touch behind it

    Node* card = Box("Card", root, {0.5f, 0.5f}, {0, 0}, {1100, 640});
    Fill(card, {0.97f, 0.96f, 0.92f, 1});
    Node* title = Box("Title", card, {0.5f, 1}, {0, -110}, {1000, 120});
    Label(title, "For grown-ups", 72, {0.15f, 0.15f, 0.25f, 1});
    // Two short lines: the text renderer does not break lines by itself.
    Node* ask = Box("Ask", card, {0.5f, 1}, {0, -230}, {1000, 70});
    Label(ask, "Press and hold the button for 3 seconds", 46, {0.2f, 0.2f, 0.3f, 1});
    Node* where = Box("Destination", card, {0.5f, 1}, {0, -300}, {1000, 70});
    Label(where, "to open " + Destination(url) + ".", 46, {0.2f, 0.2f, 0.3f, 1});

    Node* hold = Box("Hold", card, {0.5f, 0}, {0, 180}, {BAR_WIDTH, 140});
    Fill(hold, {0.16f, 0.45f, 0.85f, 1});
    Node* fill = Box("Fill", hold, {0, 0.5f}, {0, 0}, {0, 140});
    // With the pivot on its left edge the bar grows rightward from the button's left side.
    fill->SetPivot({0, 0.5f});
    // The bar lies over the button, so it must let presses through to it.
    Fill(fill, {0.1f, 0.7f, 0.4f, 1})->SetRaycastTarget(false);
    Label(hold, "Hold", 56, {1, 1, 1, 1});
    auto* gate = hold->AddComponent<ParentalGateHold>();
    gate->pass = std::move(pass);
    // This is the whole overlay root, not the card box, so a finished hold removes the shade as
    // well.
    gate->card = root;
    gate->fill = fill;

    Node* cancel = Box("Cancel", card, {1, 1}, {-70, -70}, {100, 100});
    Fill(cancel, {0.3f, 0.3f, 0.35f, 1}, ShapeKind::Ellipse);
    Label(cancel, "X", 52, {1, 1, 1, 1});
    cancel->AddComponent<Button>()->onClick.AddListener([root = Ref<Node>(root)] {
        if (Node* r = root.Get()) Object::Destroy(r);
    });

    g_shown = root;
    return true;
}

void ParentalGateHold::OnPointerUp(PointerEventData&) {
    holding = false;
    held = 0;  // a child's quick taps never add up
}

void ParentalGateHold::Update() {
    // A press that ends off the button never sends pointer-up here: read the pointer itself.
    if (holding && !Engine::Current().Pointer().held) holding = false, held = 0;
    if (holding) held += Time::UnscaledDeltaTime();
    // Half the time, 1.5 seconds, gives a 300-wide bar. The last frame may overshoot, and the
    // clamp keeps the bar at 600.
    if (Node* f = fill.Get()) f->SetSizeDelta({BAR_WIDTH * std::min(1.0f, Progress()), f->SizeDelta().y});
    if (held < ParentalGate::HOLD_SECONDS) return;
    // The action is moved out first because it is a member of a component under the card being
    // destroyed. Should Update run again before the node is gone, the emptied pass keeps the link
    // from opening twice.
    auto open = std::move(pass);
    pass = nullptr;
    if (Node* c = card.Get()) Object::Destroy(c);
    if (open) open();
}

}  // namespace bs
