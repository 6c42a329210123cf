// How a character moves between the carousel and the stage spots. Every move first works out where
// the character goes (a Landing: a spot, a slot of the row, a glide into the row at a point, or the
// row's end) and then applies it once, in one order: leave the old spot, take the new place, sound
// it, let the row realign. Only when the move has ended does a spot hear it got a character, so the
// mini-game it may open sees the character standing and playing there.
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
        return;
    }
    // Dropped back on its own spot it has no occupant: it leaves the spot and stands on it again.
    CharacterBase* occupant = spot->Character();
    if (occupant == this) occupant = nullptr;
    Landing to;
    to.where = Landing::Where::Spot;
    to.spot = spot;
    // Out of the row the gap closes; from another spot there is none, and a swapped-in occupant
    // fills it.
    to.closeGap = !CurrentSpot && !occupant;
    // The occupant goes first: its way back reads where this character left the row, and the spot
    // must be free before this one stands on it.
    if (occupant) occupant->BackToCarousel(std::nullopt, this);
    Land(to);
}

void CharacterBase::BackToCarousel(std::optional<Vector3> dragEndPos, CharacterBase* whoReplaced) {
    Land(RowLanding(dragEndPos, whoReplaced));
}

void CharacterBase::ForceBackToCarousel() {
    Landing to;
    to.where = Landing::Where::RowEnd;
    to.slideIn = true;
    Land(to);
    Stage().Carousel()->ForceRealign(GetNode());
    ResetScale();
}

CharacterBase::Landing CharacterBase::RowLanding(std::optional<Vector3> dragEndPos,
                                                 const CharacterBase* whoReplaced) const {
    Landing to;
    const bool inRow = _place == CharacterPlace::InCarousel;
    if (inRow) {
        // Still a carousel character: back into its own slot; let go over nothing it also loses the
        // press pop, let go over the row it keeps it.
        to.where = Landing::Where::Slot;
        to.slot = _dragStart;
        to.resetScale = !dragEndPos;
    } else if (dragEndPos && _place == CharacterPlace::InSpot) {
        to.where = Landing::Where::IntoRowAt;
        to.point = *dragEndPos;
    } else if (!dragEndPos && whoReplaced && whoReplaced->Place() != CharacterPlace::InSpot) {
        // Pushed off by a newcomer out of the carousel: the slot it left is free for the occupant.
        to.where = Landing::Where::Slot;
        to.slot = whoReplaced->_dragStart;
    } else {
        to.where = Landing::Where::RowEnd;
    }
    return to;
}

void CharacterBase::Land(const Landing& to) {
    CharactersCarousel* carousel = Stage().Carousel();
    Node* node = GetNode();
    const bool onSpot = to.where == Landing::Where::Spot;

    LeaveSpot();

    int realignAt = 0;
    bool realign = false, slideIn = false;
    switch (to.where) {
        case Landing::Where::Spot:
            SetOnSpot(to.spot);
            realign = to.closeGap;
            realignAt = _dragStart.siblingIndex;
            break;
        case Landing::Where::Slot:
            if (to.resetScale) ResetScale();
            TakeSlot(to.slot);
            break;
        case Landing::Where::IntoRowAt:
            realignAt = _dragStart.siblingIndex = GlideIntoRow(to.point);
            realign = slideIn = true;
            break;
        case Landing::Where::RowEnd:
            realignAt = _dragStart.siblingIndex = -1;
            realign = true;
            slideIn = to.slideIn;
            break;
    }

    if (onSpot) ApplySound(to.spot->Channel());
    SetPlace(onSpot ? CharacterPlace::InSpot : CharacterPlace::InCarousel);

    if (realign) carousel->RealignCharacters(realignAt, node, slideIn);

    // Last: a spot that opens the mini-game may change the whole stage.
    if (onSpot) to.spot->CharacterArrived();
}

void CharacterBase::LeaveSpot() {
    if (CurrentSpot) CurrentSpot->SetCharacter(nullptr);
    CurrentSpot = nullptr;
}

void CharacterBase::SetOnSpot(DragNDropSpot* spot) {
    CurrentSpot = spot;
    spot->SetCharacter(this);
    Node* node = GetNode();
    node->SetParent(spot->Spot(), true);
    // Centred on the anchor: with the row's left-middle anchors, anchored (0, 0) would put the
    // character's centre on the anchor's left edge, half a musician beside its platform.
    node->SetAnchorMin({0.5f, 0.5f});
    node->SetAnchorMax({0.5f, 0.5f});
    node->SetAnchoredPosition({0, 0});
}

void CharacterBase::TakeSlot(const CarouselSlot& slot) {
    Node* node = GetNode();
    node->SetParent(slot.parent.Get(), true);
    node->SetAnchorMin(slot.anchorMin);
    node->SetAnchorMax(slot.anchorMax);
    node->SetAnchoredPosition({slot.position.x, slot.position.y});
    node->SetSiblingIndex(slot.siblingIndex);
    Stage().Carousel()->InitDragNDrop(node);
}

int CharacterBase::GlideIntoRow(Vector3 dragEndPos) {
    CharactersCarousel* carousel = Stage().Carousel();
    Node* node = GetNode();
    PanelGlider::SiblingHit hit = carousel->GetSiblingIndex(dragEndPos);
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
    return hit.siblingIndex;
}

}  // namespace bs
