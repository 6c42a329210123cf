/*
 * Writes component fields by name through SetField, wrapping object references and clips as
 * FieldValue. The carousel and location setters also read the fixture's glider, scroll, characters
 * and clips, so BuildStage calls them once those members are filled.
 */
#include "tests/game/stage/StageFixture.h"

#include "tests/support/FieldSetter.h"

namespace bs::test {

void StageFixture::SetSpotFields(DragNDropSpot& spot, int channel, Image* glow) {
    SetField(spot, "_channel", channel);
    SetField(spot, "_glow", FieldValue::Reference(glow));
}

void StageFixture::SetTriggersMiniGame(DragNDropSpot& spot) { SetField(spot, "_triggersMiniGame", true); }

void StageFixture::SetLocked(CharacterBase& c, bool locked) { SetField(c, "_isLocked", locked); }

void StageFixture::SetCarouselFields(CharactersCarousel& c, Image* viewportImage, Image* hand, bool appear) {
    SetField(c, "_panelGlider", FieldValue::Reference(glider));
    SetField(c, "_viewport", FieldValue::Reference(viewportImage));
    SetField(c, "_scrollView", FieldValue::Reference(scroll));
    SetField(c, "_handGuide", FieldValue::Reference(hand));
    SetField(c, "_appearAnimation", appear);
}

void StageFixture::SetLocationFields(Location& l) {
    std::vector<FieldValue> chars, loops;
    // Both lists keep the fixture's order, so character i and loop i have the same index in the
    // location.
    for (auto* c : characters) chars.push_back(FieldValue::Reference(c));
    for (auto& clip : clips) loops.push_back(FieldValue::Asset(clip));
    SetField(l, "_characters", FieldValue(chars));
    SetField(l, "_audioClips", FieldValue(loops));
}

}  // namespace bs::test
