// How a character moves between the carousel and the stage spots, one function per destination: onto
// a spot, into the slot a newcomer left (a swap), back into its own slot, gliding into the row at a
// point, and to the row's end. Each move first settles where the character is (spot records,
// parent, place) and then lets the place play (volume, animation) through SetPlace.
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
        LeaveSpot();
        bool shouldRealign;
        if (CharacterBase* occupant = spot->Character()) {
            occupant->BackToCarousel(std::nullopt, this);
            shouldRealign = false;
        } else {
            // From the carousel the row closes the gap; from another spot it has none.
            shouldRealign = !hadSpot;
        }
        SetOnSpot(spot, shouldRealign);
    }
    SetPlace(spot ? CharacterPlace::InSpot : CharacterPlace::InCarousel);
}

void CharacterBase::LeaveSpot() {
    if (CurrentSpot) CurrentSpot->SetCharacter(nullptr);
    CurrentSpot = nullptr;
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
    // Centred on the anchor: with the row's left-middle anchors, anchored (0, 0) would put the
    // character's centre on the anchor's left edge, half a musician beside its platform.
    node->SetAnchorMin({0.5f, 0.5f});
    node->SetAnchorMax({0.5f, 0.5f});
    node->SetAnchoredPosition({0, 0});
    SetPlace(CharacterPlace::InSpot);
    if (shouldRealign) CharactersCarousel::Instance->RealignCharacters(_dragStartSiblingIndex, node, false);
}

void CharacterBase::BackToCarousel(std::optional<Vector3> dragEndPos, CharacterBase* whoReplaced) {
    CharacterPlace place = _place;
    if (!dragEndPos) {
        if (place == CharacterPlace::InCarousel) {
            ResetScale();
            ForceUndoDragNDrop();
        } else if (whoReplaced && whoReplaced->Place() != CharacterPlace::InSpot) {
            // The newcomer came out of the carousel: its slot is free for the occupant.
            TakeSlot(whoReplaced->DragStartSlot());
        } else {
            ReturnToRowEnd(false);
            return;
        }
    } else if (place == CharacterPlace::InCarousel) {
        ForceUndoDragNDrop();  // released over the row: back into its own slot, still popped
    } else if (place == CharacterPlace::InSpot) {
        GlideIntoRow(*dragEndPos);
        return;
    } else {
        ReturnToRowEnd(false);
        return;
    }
    LeaveSpot();
    SetPlace(CharacterPlace::InCarousel);
}

void CharacterBase::ForceBackToCarousel() {
    ReturnToRowEnd(true);
    CharactersCarousel::Instance->ForceRealign(GetNode());
    ResetScale();
}

void CharacterBase::ReturnToRowEnd(bool backToCarousel) {
    LeaveSpot();
    SetPlace(CharacterPlace::InCarousel);
    _dragStartSiblingIndex = -1;
    CharactersCarousel::Instance->RealignCharacters(-1, GetNode(), backToCarousel);
}

void CharacterBase::GlideIntoRow(Vector3 dragEndPos) {
    CharactersCarousel* carousel = CharactersCarousel::Instance;
    Node* node = GetNode();
    PanelGlider::SiblingHit hit = carousel->GetSiblingIndex(dragEndPos);
    _dragStartSiblingIndex = hit.siblingIndex;
    if (hit.panel) {
        // The slot left of the nearest panel, held in the row's own space: if the row moves while
        // the character glides (inertia, a swipe), the glide still ends in the gap opening for it.
        Node* row = hit.panel->Parent();
        Vector3 p = hit.panel->Position();
        Vector3 slotInRow = row->InverseTransformPoint({p.x - carousel->DistBetweenElementsGlobal(), p.y, p.z});
        Vector3 from = node->Position();
        Ref<Node> self(node), rowRef(row);
        Tweens::To(
            node, [] { return 0.0f; },
            [self, rowRef, from, slotInRow](float t) {
                if (self && rowRef) self->SetPosition(Vector3::Lerp(from, rowRef->TransformPoint(slotInRow), t));
            },
            1.0f, GLIDE_DURATION)
            .SetEase(Ease::InSine);
    }
    LeaveSpot();
    SetPlace(CharacterPlace::InCarousel);
    carousel->RealignCharacters(_dragStartSiblingIndex, node, true);
}

void CharacterBase::TakeSlot(const CarouselSlot& slot) {
    Node* node = GetNode();
    node->SetParent(slot.parent.Get(), true);
    node->SetAnchorMin(slot.anchorMin);
    node->SetAnchorMax(slot.anchorMax);
    node->SetAnchoredPosition({slot.position.x, slot.position.y});
    node->SetSiblingIndex(slot.siblingIndex);
    CharactersCarousel::Instance->InitDragNDrop(node);
}

void CharacterBase::ForceUndoDragNDrop() { TakeSlot(DragStartSlot()); }

}  // namespace bs
