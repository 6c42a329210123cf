/*
 * Holds the body of the base's registration template, apart from the class header, so that only
 * code registering a game needs the full Button, Image and DragNDropSpot types.
 */
#pragma once
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/minigames/MiniGameBase.h"
#include "game/stage/DragNDropSpot.h"

namespace bs {

template <class T>
void MiniGameBase::DescribeBase(ComponentTypeBuilder<T>& t) {
    // DeactivateMiniGame is virtual, so a call through this pointer reaches the game's own
    // override.
    t.Field("TargetCamPos", &MiniGameBase::TargetCamPos)
        .Field("EaseIn", &MiniGameBase::EaseIn)
        .Field("EaseOut", &MiniGameBase::EaseOut)
        .Field("_targetMiniGameSize", &MiniGameBase::_targetMiniGameSize)
        .Field("_backBtn", &MiniGameBase::_backBtn)
        .Field("_handGuide", &MiniGameBase::_handGuide)
        .State("IsActive", &MiniGameBase::IsActive)
        .State("_spot", &MiniGameBase::_spot)
        .Method("DeactivateMiniGame", &MiniGameBase::DeactivateMiniGame);
}

}  // namespace bs
