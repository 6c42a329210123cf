#pragma once
#include "engine/core/Component.h"

namespace bs {

class DragNDropSpot;

// Base of the stage's mini-games. The stage only needs to know whether one is open and how to
// open it when a character lands on a triggering spot.
class MiniGameBase : public Component {
public:
    static MiniGameBase* Instance;

    bool IsActive = false;

    virtual void ActivateMiniGame(DragNDropSpot* spot) = 0;
    virtual void DeactivateMiniGame() = 0;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

inline bool MiniGameIsActive() { return MiniGameBase::Instance && MiniGameBase::Instance->IsActive; }

}  // namespace bs
