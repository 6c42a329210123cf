// How a character moves between the carousel and the stage spots.
#include "engine/audio/AudioSource.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/CharactersCarousel.h"
#include "game/stage/DragNDropSpot.h"

namespace bs {

namespace {
constexpr float GLIDE_DURATION = 0.35f;
}

void CharacterBase::EndDrag(DragNDropSpot* spot, std::optional<Vector3> dragEndPos) {
    if (!spot) {
        BackToCarousel(dragEndPos, nullptr);
    } else {
        bool hadSpot = bool(CurrentSpot);
        if (hadSpot) {
            CurrentSpot->SetCharacter(nullptr);
            CurrentSpot = nullptr;
        }
        bool shouldRealign;
        if (CharacterBase* occupant = spot->Character()) {
            occupant->BackToCarousel(std::nullopt, this);
            shouldRealign = false;
        } else {
            shouldRealign = !hadSpot;
        }
        SetOnSpot(spot, shouldRealign);
    }
    SetPlace(spot ? CharacterPlace::InSpot : CharacterPlace::InCarousel);
}

void CharacterBase::SetOnSpot(DragNDropSpot* spot, bool shouldRealign) {
    Ref<DragNDropSpot> keep(spot);
    ApplySound(spot->Channel());
    CurrentSpot = spot;
    // On a spot that triggers the mini-game this opens it before the character moves there.
    spot->SetCharacter(this);
    if (!keep) return;
    Node* node = GetNode();
    node->SetParent(spot->Spot(), true);
    node->SetAnchoredPosition({0, 0});
    SetPlace(CharacterPlace::InSpot);
    if (shouldRealign) CharactersCarousel::Instance->RealignCharacters(DragStartSiblingIndex, node, false);
}

void CharacterBase::BackToCarousel(std::optional<Vector3> dragEndPos, CharacterBase* whoReplaced) {
    CharacterPlace place = _place;
    bool realign = false;
    bool backToCarousel = false;
    CharactersCarousel* carousel = CharactersCarousel::Instance;
    Node* node = GetNode();
    if (!dragEndPos) {
        if (place == CharacterPlace::InCarousel) {
            node->SetLocalScale(_initialScale);
            ForceUndoDragNDrop();
        } else if (whoReplaced && whoReplaced->Place() != CharacterPlace::InSpot) {
            // The newcomer came out of the carousel: take its slot.
            node->SetParent(whoReplaced->DragStartParent.Get(), true);
            node->SetAnchoredPosition({whoReplaced->DragStartPos.x, whoReplaced->DragStartPos.y});
            node->SetSiblingIndex(whoReplaced->DragStartSiblingIndex);
            carousel->InitDragNDrop(node);
        } else {
            DragStartSiblingIndex = -1;
            realign = true;
        }
    } else {
        if (place == CharacterPlace::InCarousel) {
            ForceUndoDragNDrop();
        } else if (place == CharacterPlace::InSpot) {
            PanelGlider::SiblingHit hit = carousel->GetSiblingIndex(*dragEndPos);
            DragStartSiblingIndex = hit.siblingIndex;
            if (hit.panel) {
                Vector3 p = hit.panel->Position();
                Tweens::Position(node, {p.x - carousel->DistBetweenElementsGlobal(), p.y, p.z}, GLIDE_DURATION)
                    .SetEase(Ease::InSine);
            }
            realign = true;
            backToCarousel = true;
        } else {
            realign = true;
        }
    }
    if (CurrentSpot) CurrentSpot->SetCharacter(nullptr);
    CurrentSpot = nullptr;
    SetPlace(CharacterPlace::InCarousel);
    if (realign) carousel->RealignCharacters(DragStartSiblingIndex, node, backToCarousel);
}

void CharacterBase::ForceBackToCarousel() {
    if (CurrentSpot) CurrentSpot->SetCharacter(nullptr);
    CurrentSpot = nullptr;
    SetPlace(CharacterPlace::InCarousel);
    DragStartSiblingIndex = -1;
    CharactersCarousel* carousel = CharactersCarousel::Instance;
    carousel->RealignCharacters(-1, GetNode(), true);
    carousel->ForceRealign(GetNode());
    GetNode()->SetLocalScale(_initialScale);
}

void CharacterBase::ForceUndoDragNDrop() {
    Node* node = GetNode();
    node->SetParent(DragStartParent.Get(), true);
    node->SetAnchoredPosition({DragStartPos.x, DragStartPos.y});
    node->SetSiblingIndex(DragStartSiblingIndex);
    CharactersCarousel::Instance->InitDragNDrop(node);
}

}  // namespace bs
