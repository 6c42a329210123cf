/*
 * Loads a real stage scene and drives it with pointer events, stepping the engine after each one
 * so that the game reacts as it goes. LoadStage has to come first, since it fills in the carousel,
 * glider, content and spots the other helpers read. The gestures build on one another through
 * `pointer`, which holds the last position sent: Press sets it, MoveTo continues from it and
 * Release lets go there.
 */
#include "tests/game/stage/RealStage.h"

#include <cmath>
#include <mutex>
#include <sstream>

#include "engine/runtime/EngineSetup.h"
#include "game/GameTypes.h"

namespace bs::test {

RealStage::RealStage() {
    // The real scenes carry every kind of component the game has.
    RegisterGameTypes();
    InstallSceneFiles(*engine);
}

// A failed ASSERT leaves only this function, so a caller that must not go on has to check
// HasFailure itself.
void RealStage::LoadStage(const std::string& name, int width, int height) {
    screenWidth = width;
    screenHeight = height;
    engine->SetScreenSize(width, height);
    ASSERT_TRUE(engine->Scenes().LoadScene(name)) << name;
    Step(1, 0);
    carousel = CharactersCarousel::Instance;
    ASSERT_TRUE(carousel);
    glider = carousel->Glider();
    content = glider->Content();
    characters.clear();
    Scene* scene = engine->Scenes().ActiveScene();
    for (auto& root : scene->Roots()) root->GetComponentsInChildren<CharacterBase>(characters, true);
    // The spot that opens the stage's mini-game is the mini-game tests' business: a drop there hides
    // the carousel and turns the band down, which is not what these tests play.
    spots.clear();
    for (DragNDropSpot* spot : DragNDropSpot::Spots)
        if (!spot->TriggersMiniGame()) spots.push_back(spot);
    // The entrance (1.2 s) and the viewport's release after it (0.5 s).
    StepSeconds(2.0f);
    // The first press anywhere takes the hand guide away.
    Press({float(width) / 2, float(height) - 10});
    Release();
    StepSeconds(0.5f);
    ASSERT_FALSE(carousel->IsAnimating());
    ASSERT_FALSE(carousel->HandGuide());
}

// World origin maps to the middle of the screen. At 1920x1080 a unit is 108 pixels, so world (1,
// 2) gives (960 + 108, 540 + 216) = (1068, 756).
Vector2 RealStage::ScreenOf(Vector3 w) const {
    float ppw = PixelsPerWorldUnit();
    return {w.x * ppw + float(screenWidth) / 2, w.y * ppw + float(screenHeight) / 2};
}

std::vector<CharacterBase*> RealStage::InRow() const {
    std::vector<CharacterBase*> row;
    for (size_t i = 0; i < content->ChildCount(); ++i)
        if (auto* c = content->Child(i)->GetComponent<CharacterBase>()) row.push_back(c);
    return row;
}

std::vector<CharacterBase*> RealStage::OnScreenInRow(float margin) const {
    std::vector<CharacterBase*> out;
    for (CharacterBase* c : InRow()) {
        Vector2 p = ScreenOf(c->GetNode());
        if (p.x > margin && p.x < float(screenWidth) - margin) out.push_back(c);
    }
    return out;
}

// Reads every child of the content, not only characters, and gathers all the faults into one
// string. Ten children with a slot of 200 need gaps of 200 and a content length of 2000, each
// within 0.5.
std::string RealStage::RowProblem() const {
    std::ostringstream bad;
    float slot = Slot();
    size_t n = content->ChildCount();
    for (size_t i = 1; i < n; ++i) {
        float gap = content->Child(i)->AnchoredPosition().x - content->Child(i - 1)->AnchoredPosition().x;
        if (std::abs(gap - slot) > 0.5f) bad << "gap " << i - 1 << "-" << i << " is " << gap << "; ";
    }
    if (n > 0 && std::abs(glider->ContentLength() - slot * float(n)) > 0.5f)
        bad << "content length " << glider->ContentLength() << " for " << n << " slots of " << slot << "; ";
    return bad.str();
}

void RealStage::Press(Vector2 p) {
    pointer = p;
    PointerDown(p);
    Step();
}

// Starts at i = 1 and ends on exactly `to`: four frames send 0.25, 0.5, 0.75 and 1 of the way.
// `from` is a copy because `pointer` changes inside the loop.
void RealStage::MoveTo(Vector2 to, int frames) {
    Vector2 from = pointer;
    for (int i = 1; i <= frames; ++i) {
        pointer = Vector2::Lerp(from, to, float(i) / float(frames));
        PointerMove(pointer);
        Step();
    }
}

void RealStage::Release() {
    PointerUp(pointer);
    Step();
}

// The lift is 1.5 world units, 162 pixels on a 1080-high screen.
void RealStage::Lift(CharacterBase* c) {
    Press(ScreenOf(c->GetNode()));
    MoveTo(pointer + Vector2{0, 1.5f * PixelsPerWorldUnit()}, 8);
}

void RealStage::DropOnSpot(CharacterBase* c, DragNDropSpot* spot) {
    Lift(c);
    // Checked before the carry, so a press that failed to pick up the character is reported here
    // and not as a missed drop.
    ASSERT_EQ(Dragged(), c);
    MoveTo(ScreenOf(spot->GetNode()), 8);
    Release();
}

}  // namespace bs::test
