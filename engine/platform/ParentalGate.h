#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace bs {

class Image;

// The adult check before a link leaves the game: a full-screen card asks a grown-up to press and hold
// a button for HOLD_SECONDS of real time; letting go early starts the count again, the cross closes
// the card and nothing opens. Shown by Application::LeaveGame when the settings switch it on.
class ParentalGate {
public:
    static constexpr float HOLD_SECONDS = 3.0f;
    static constexpr int SORTING_ORDER = 31000;  // above the house ads

    // Shows the card for url; pass runs once the hold is complete. A card already shown is replaced.
    // False (logged) without a running engine: the link then stays closed.
    static bool Ask(const std::string& url, std::function<void()> pass);
    // The card on screen, or null.
    static Node* Shown();
};

// The hold button of the card.
class ParentalGateHold : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    void OnPointerDown(PointerEventData&) override { holding = true; }
    void OnPointerUp(PointerEventData&) override;
    void Update() override;
    float Progress() const { return held / ParentalGate::HOLD_SECONDS; }

    std::function<void()> pass;
    Ref<Node> card;
    Ref<Node> fill;  // the bar that grows while held
    bool holding = false;
    float held = 0;
};

}  // namespace bs
