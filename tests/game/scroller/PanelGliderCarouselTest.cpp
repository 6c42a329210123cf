#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "tests/game/scroller/ScrollerFixture.h"

namespace bs {
namespace {

// A characters carousel: 200 x 250 panels, 250 apart, on a screen-wide strip, riding a curve.
class PanelGliderCarouselTest : public test::ScrollerFixture {
protected:
    // Panel width plus gap: 200 + 50.
    static constexpr float STEP = 250;

    // A panel at the centre stands at 0.2 * 700 = 140, and one 2000 units to either side at 0.
    static AnimationCurve Arc() {
        // Heights (in units of 700) that rise towards the centre of the strip.
        return AnimationCurve({{-2000, 0, 0, 0}, {0, 0.2f, 0, 0}, {2000, 0, 0, 0}});
    }

    // With infinite false no panel wraps, so the lift and drop tests can predict positions by
    // plain arithmetic. Setup has run when this returns but no frame has, so the panels still
    // carry their "i_i" names.
    PanelGlider* BuildCarousel(int panels = 19, bool infinite = true) {
        Options o;
        o.panels = panels;
        o.size = {1920, 300};
        o.configure = [infinite](PanelGlider& g) {
            g.isCharactersCarousel = true;
            g.sizeControl = PanelGlider::SizeControl::Manual;
            g.size = {200, 250};
            g.infinitelyScroll = infinite;
            g.infiniteScrollingEndSpacing = 0.25f;
            TransitionEffect e;
            // In carousel mode this label moves a panel up and down; its scale stays at 1, which
            // the curve test checks.
            e.label = "localScale.y";
            e.function = Arc();
            g.transitionEffects = {e};
        };
        return Build(o);
    }

    // Takes the panel at child index s out of the row, as the drag-and-drop does on a lift.
    Node* Lift(int s) {
        // s counts children at the moment of the call. Afterwards the remaining panels are
        // renumbered without a hole, while the gap in their positions stays open until Realign
        // closes it.
        Node* n = content->Child(size_t(s));
        n->SetParent(n->Root(), true);
        n->SetAsLastSibling();
        glider->InitDragNDrop(n, 0);
        return n;
    }

    // Entries go by child index, so two snapshots can be compared entry by entry only while the
    // child order stays the same.
    std::vector<Vector2> Positions() const {
        std::vector<Vector2> out;
        for (size_t i = 0; i < content->ChildCount(); ++i) out.push_back(content->Child(i)->AnchoredPosition());
        return out;
    }
};

TEST_F(PanelGliderCarouselTest, RearrangeLaysTheRowOutFromZeroAndShiftsHalfARow) {
    // An odd and an even count both shift by 9 steps, the whole part of n / 2, so the content ends
    // at 860 - 2250 = -1390.
    for (int n : {19, 18}) {
        if (scroller) Object::DestroyImmediate(scroller);
        panelNodes.clear();
        BuildCarousel(n, false);
        // Setup put the content on panel 0 (x = 960 - 100) before Rearrange moved it 9 steps left.
        EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 860 - 9 * STEP) << n;
        for (int i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(content->Child(size_t(i))->AnchoredPosition().x, STEP * float(i));
            EXPECT_EQ(content->Child(size_t(i))->Name(), std::to_string(i) + "_" + std::to_string(i));
        }
        EXPECT_EQ(glider->CurrentPanel(), 0);
    }
}

TEST_F(PanelGliderCarouselTest, NeverSelectsOrSnapsAndRidesTheCurve) {
    BuildCarousel();
    EventLog events;
    Listen(events);
    glider->AddVelocity({300, 0});
    EXPECT_FALSE(glider->Selected());
    EXPECT_FLOAT_EQ(scroll->velocity.x, 300);
    Step(30);
    EXPECT_EQ(events.selected + events.changing + events.changed, 0);
    EXPECT_FALSE(glider->Selected());
    EXPECT_EQ(glider->CurrentPanel(), 0) << "stays as Setup left it";
    EXPECT_EQ(glider->TargetPanel(), 0);
    scroll->StopMovement();
    Step();  // the heights now follow a content that stands still
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        Node* p = content->Child(i);
        float dx = glider->DisplacementFromCenter(int(i)).x;
        EXPECT_NEAR(p->LocalPosition().y, Arc().Evaluate(dx) * 700, 1e-2f) << "heights follow the curve";
        EXPECT_EQ(p->LocalScale(), Vector3(1, 1, 1)) << "the carousel does not scale panels";
        EXPECT_EQ(p->Name(), std::to_string(i)) << "named by child index after a wrapping pass";
    }
}

// A jump far beyond the seam either way (a fast swipe moves the row by several slots in a frame).
class CarouselWrapTest : public PanelGliderCarouselTest, public ::testing::WithParamInterface<float> {};

TEST_P(CarouselWrapTest, WrapsEveryStrayPanelInOneFrameKeepingTheRowInOrder) {
    BuildCarousel();
    Step();
    Nudge(GetParam() * 19 * STEP / 2);
    Step(1, 0);  // a frame in which nothing moves: the carousel wraps every frame all the same
    float half = glider->ContentLength() / 2;
    float lastX = -1e9f;
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        float d = glider->DisplacementFromCenter(int(i)).x;
        EXPECT_LE(std::fabs(d), half);
        EXPECT_EQ(content->Child(i)->Name(), std::to_string(i));
        EXPECT_GT(content->Child(i)->AnchoredPosition().x, lastX) << "child order follows x";
        lastX = content->Child(i)->AnchoredPosition().x;
        EXPECT_EQ(glider->Panels()[i].Get(), content->Child(i)) << "arrays re-read after each wrap";
    }
}

// The suffixes must be distinct and made of letters, digits or underscores for GoogleTest: -3
// becomes LeftFar and 0.3 becomes RightThreeSlots.
INSTANTIATE_TEST_SUITE_P(Jumps, CarouselWrapTest, ::testing::Values(-3.0f, -0.3f, 0.3f, 3.0f), [](const auto& info) {
    return std::string(info.param < 0 ? "Left" : "Right") + (std::fabs(info.param) > 1 ? "Far" : "ThreeSlots");
});

TEST_F(PanelGliderCarouselTest, LiftAndDropOnASpotClosesTheGapWithExactlyTheRightPanels) {
    // The slide has to last the same real time at both scales; at 0.5 a slide run on scaled time
    // would take twice as long.
    for (float timeScale : {1.0f, 0.5f}) {
        if (scroller) Object::DestroyImmediate(scroller);
        // The panels go with the scroller, so the list is emptied before the next build fills it.
        panelNodes.clear();
        Time::SetTimeScale(1);
        BuildCarousel(19, false);
        Step();
        const int s = 5;
        Node* lifted = Lift(s);
        EXPECT_EQ(content->ChildCount(), 18u);
        for (size_t i = 0; i < 18; ++i) EXPECT_EQ(content->Child(i)->Name(), std::to_string(i));
        std::vector<Vector2> before = Positions();
        Time::SetTimeScale(timeScale);
        glider->Realign(s, lifted, false);
        EXPECT_TRUE(glider->IsAnimating);
        // Unscaled time is measured because the scaled clock would hide the difference under test.
        // The 2 second limit in the loop ends it if the slide never finishes, and the tolerance of
        // 1.5 / 60 allows for stopping on a frame boundary.
        double start = Time::UnscaledTimeSinceStart();
        while (glider->IsAnimating && Time::UnscaledTimeSinceStart() - start < 2) Step();
        EXPECT_NEAR(Time::UnscaledTimeSinceStart() - start, 0.35, 1.5 / 60) << "real time, scale " << timeScale;
        Time::SetTimeScale(1);
        StepSeconds(1);  // let scaled tweens finish
        std::vector<Vector2> after = Positions();
        for (int i = 0; i < 18; ++i) {
            // Taking out panel 5 leaves children 0 to 4 in place and brings 5 to 17 one step left,
            // 250 units each.
            float expectedX = i >= s ? before[size_t(i)].x - STEP : before[size_t(i)].x;
            EXPECT_NEAR(after[size_t(i)].x, expectedX, 1e-3f) << i;
            float dx = glider->DisplacementFromCenter(i).x;
            EXPECT_NEAR(content->Child(size_t(i))->LocalPosition().y, Arc().Evaluate(dx) * 700, 0.05f) << i;
        }
        // The lifted node was moved out of the row and is not put back, so it is destroyed
        // separately.
        Object::DestroyImmediate(lifted);
    }
}

// With nothing to slide there is no moment in which the row measures the old count: it is laid out
// for the new one at once.
TEST_F(PanelGliderCarouselTest, LiftingTheLastPanelMovesNothingAndLaysTheRowOutAtOnce) {
    BuildCarousel(19, false);
    Step();
    Node* lifted = Lift(18);
    std::vector<Vector2> before = Positions();
    glider->Realign(18, lifted, false);
    EXPECT_FALSE(glider->IsAnimating) << "no tween started";
    // 18 panels of 200 and 17 gaps of 50 make 4450, which is 18 * 250 - 50.
    EXPECT_FLOAT_EQ(content->GetRect().width, 18 * STEP - 50) << "laid out for 18 panels now";
    std::vector<Vector2> after = Positions();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_FLOAT_EQ(after[i].x, before[i].x);
}

TEST_F(PanelGliderCarouselTest, DropIntoTheCarouselOpensAGapAndTakesTheCharacterIn) {
    for (int s : {7, 17}) {  // a middle panel and the last one
        if (scroller) Object::DestroyImmediate(scroller);
        panelNodes.clear();
        BuildCarousel(19, false);
        Step();
        Node* character = Lift(3);  // 18 remain; the character stands outside the row
        Step();
        Node* panelS = content->Child(size_t(s));
        // Indices run to 17 once panel 3 is out, so s = 17 has no right neighbour.
        Node* panelNext = s + 1 < 18 ? content->Child(size_t(s + 1)) : nullptr;
        std::vector<Vector2> before = Positions();
        // A point slightly off the panel's centre must still resolve to that panel.
        auto hit = glider->GetSiblingIndex(panelS->Position() + Vector3{0.01f, 0, 0});
        ASSERT_EQ(hit.panel, panelS);
        ASSERT_EQ(hit.siblingIndex, s);
        // The gap opens here: with panelS at x, it slides to x - 500 and its right neighbour goes
        // from x + 250 to x, which leaves the character at x - 250 one step from both.
        character->SetPosition(panelS->Position() - Vector3{glider->DistBetweenElementsGlobal(), 0, 0});
        glider->Realign(hit.siblingIndex, character, true);
        EXPECT_TRUE(glider->IsAnimating);
        // Slightly longer than the 0.35 seconds a slide takes.
        StepSeconds(0.4f);
        EXPECT_FALSE(glider->IsAnimating);
        ASSERT_EQ(character->Parent(), content);
        int ci = character->SiblingIndex();
        EXPECT_EQ(content->Child(size_t(ci - 1)), panelS);
        if (panelNext)
            EXPECT_EQ(content->Child(size_t(ci + 1)), panelNext);
        else
            EXPECT_EQ(ci, 18) << "dropped at the last panel, it ends last";
        EXPECT_EQ(character->Name(), std::to_string(ci));
        // Panels 0..s moved two steps, the rest one.
        for (int i = 0; i < 18; ++i) {
            // Inserting the character shifts child indices and names, so the moved panels are
            // looked up by where they should now stand instead of by index.
            float moved = before[size_t(i)].x;
            Node* n = nullptr;
            for (size_t k = 0; k < content->ChildCount(); ++k)
                if (std::fabs(content->Child(k)->AnchoredPosition().x - (moved - (i <= s ? 2 : 1) * STEP)) < 1e-2f)
                    n = content->Child(k);
            EXPECT_NE(n, nullptr) << "panel " << i << " moved by the right amount (drop at " << s << ")";
        }
    }
}

TEST_F(PanelGliderCarouselTest, AppendWithMinusOnePlacesTheCharacterOneStepRightOfTheLastPanel) {
    BuildCarousel(19, false);
    Step();
    Node* character = Lift(4);
    // Eighteen panels remain after the lift, named 0 to 17, so "17" is the right-most one.
    Node* last = content->FindChild("17");
    ASSERT_NE(last, nullptr);
    glider->Realign(-1, character, false);
    EXPECT_FALSE(glider->IsAnimating);
    EXPECT_EQ(character->Parent(), content);
    EXPECT_EQ(character->SiblingIndex(), 18);
    EXPECT_FLOAT_EQ(character->AnchoredPosition().x, last->AnchoredPosition().x + STEP);
    EXPECT_FLOAT_EQ(character->AnchoredPosition().y, last->AnchoredPosition().y);
}

// The last child stands at 4 * 250 = 1000, so the outsider must land on 1250 although no frame has
// renamed the panels yet.
TEST_F(PanelGliderCarouselTest, AppendRightAfterSetupUsesTheRightMostPanel) {
    BuildCarousel(5, false);  // names are still "i_i": no panel is called "4"
    Node* outsider = MakeNode("outsider", canvasNode);
    Node* rightMost = content->Child(4);
    glider->Realign(-1, outsider, false);
    EXPECT_FLOAT_EQ(outsider->AnchoredPosition().x, rightMost->AnchoredPosition().x + STEP);
}

// A character coming back may still carry the name it had in the row; the row's last panel is
// another node, even when no panel carries that name yet (right after Setup).
TEST_F(PanelGliderCarouselTest, AppendNeverMeasuresFromTheReturningCharacter) {
    BuildCarousel(5, false);                      // names are still "i_i"
    Node* returning = MakeNode("4", canvasNode);  // n - 1 with n = 5
    // A spot unrelated to the row, so measuring from the returning node itself would give a
    // visibly different result.
    returning->SetPosition({7, 0, 0});
    Node* rightMost = content->Child(4);
    glider->Realign(-1, returning, false);
    EXPECT_FLOAT_EQ(returning->AnchoredPosition().x, rightMost->AnchoredPosition().x + STEP);
    EXPECT_FLOAT_EQ(returning->AnchoredPosition().y, rightMost->AnchoredPosition().y);
}

TEST_F(PanelGliderCarouselTest, NearestPanelTiesGoToTheEarlierOne) {
    BuildCarousel(19, false);
    Step();
    Vector3 a = content->Child(2)->Position(), b = content->Child(3)->Position();
    // The midpoint includes the heights, so it is equally far from both panels and only the tie
    // rule decides.
    auto hit = glider->GetSiblingIndex((a + b) * 0.5f);
    EXPECT_EQ(hit.siblingIndex, 2);
    EXPECT_NEAR(hit.distance, Vector3::Distance(a, b) / 2, 1e-4f);
}

TEST_F(PanelGliderCarouselTest, ChildTransformsSortedIsDepthFirstPreOrder) {
    BuildCarousel(2, false);
    Node* root = MakeNode("r");
    Node* a = MakeNode("a", root);
    Node* a1 = MakeNode("a1", a);
    Node* b = MakeNode("b", root);
    // The root itself is left out, and a1 comes before b because a's children are visited before
    // a's next sibling.
    EXPECT_EQ(glider->ChildTransformsSorted(root), (std::vector<Node*>{a, a1, b}));
}

}  // namespace
}  // namespace bs
