// The carousel row on the real stage scenes: whatever the player does around a realign, the row
// keeps one slot between neighbours and a wrap length that matches its count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "tests/game/stage/RealStage.h"

namespace bs {
namespace {

class RealStageRowTest : public test::RealStage {
protected:
    // Window pixels (top-left origin) to screen pixels.
    Vector2 Window(float x, float y) const { return {x, float(screenHeight) - y}; }
    Vector2 Sky() const { return {float(screenWidth) / 2, float(screenHeight) - 20}; }

    CharacterBase* UnlockedOnScreen(CharacterBase* except = nullptr) const {
        for (CharacterBase* c : OnScreenInRow(150))
            if (!c->IsLocked() && c != except) return c;
        return nullptr;
    }
    // No two characters of the row on the same slot.
    std::string Overlaps() const {
        std::vector<CharacterBase*> row = InRow();
        for (size_t i = 0; i < row.size(); ++i)
            for (size_t j = i + 1; j < row.size(); ++j)
                if (std::abs(row[i]->GetNode()->AnchoredPosition().x - row[j]->GetNode()->AnchoredPosition().x) < 1)
                    return row[i]->GetNode()->Name() + " and " + row[j]->GetNode()->Name() + " share a slot";
        return "";
    }
};

// What the player does in the moment right after the right-most musician has left for a spot.
class RightMostLeavesTest;
struct RightAfter {
    const char* name;
    std::function<void(RightMostLeavesTest&)> act;
};

class RightMostLeavesTest : public RealStageRowTest, public ::testing::WithParamInterface<RightAfter> {
public:
    void Swipe() {
        Press(Window(float(screenWidth) * 0.7f, float(screenHeight) - 150));
        MoveTo(pointer + Vector2{-700, 0}, 8);
        Release();
    }
    void LiftAnotherAndLetGo() {
        CharacterBase* other = UnlockedOnScreen();
        ASSERT_TRUE(other);
        Lift(other);
        MoveTo(Sky(), 4);
        StepSeconds(0.4f);  // held past the moment the first realign ends
        Release();
    }
    void TapALockedOne() {
        CharacterBase* locked = nullptr;
        for (CharacterBase* c : OnScreenInRow(150))
            if (c->IsLocked()) locked = c;
        ASSERT_TRUE(locked);
        Press(ScreenOf(locked->GetNode()));
        Release();
        StepSeconds(5.5f);  // the whole reveal
        ASSERT_FALSE(locked->IsLocked());
    }
};

TEST_P(RightMostLeavesTest, TheRowStaysWhole) {
    // A wide screen shows the whole row once seven musicians stand on spots.
    LoadStage("NewYork", 5120, 1440);
    for (size_t s = 0; s + 1 < spots.size(); ++s) {
        CharacterBase* c = UnlockedOnScreen();
        ASSERT_TRUE(c);
        DropOnSpot(c, spots[s]);
        StepSeconds(0.5f);
        ASSERT_EQ(RowProblem(), "") << "after drop " << s;
    }
    // The row drifts; wait until its right-most musician is an unlocked one, well on screen.
    CharacterBase* last = nullptr;
    for (int frame = 0; frame < 6000 && !last; ++frame) {
        auto* c = content->Child(content->ChildCount() - 1)->GetComponent<CharacterBase>();
        float x = ScreenOf(c->GetNode()).x;
        if (!c->IsLocked() && x > 100 && x < float(screenWidth) - 150)
            last = c;
        else
            Step();
    }
    ASSERT_TRUE(last) << "no unlocked right-most musician on screen";
    DropOnSpot(last, spots.back());
    ASSERT_EQ(spots.back()->Character(), last);
    GetParam().act(*this);
    StepSeconds(1.0f);
    EXPECT_EQ(RowProblem(), "");
    EXPECT_EQ(Overlaps(), "");
    EXPECT_EQ(InRow().size(), characters.size() - spots.size());
}

INSTANTIATE_TEST_SUITE_P(NewYorkWide, RightMostLeavesTest,
                         ::testing::Values(RightAfter{"Swipe", [](RightMostLeavesTest& t) { t.Swipe(); }},
                                           RightAfter{"SecondLift",
                                                      [](RightMostLeavesTest& t) { t.LiftAnotherAndLetGo(); }},
                                           RightAfter{"LockedTap", [](RightMostLeavesTest& t) { t.TapALockedOne(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RealStageRowTest, APressRightAfterADropIntoTheRowDoesNotSwipeItUnderTheGlide) {
    LoadStage("NewYork");
    CharacterBase* c = UnlockedOnScreen();
    ASSERT_TRUE(c);
    DropOnSpot(c, spots[2]);
    StepSeconds(0.5f);
    // From the spot back into the row, then at once a swipe along the row.
    Press(ScreenOf(c->GetNode()));
    MoveTo(Window(960, 930), 10);
    Release();
    ASSERT_EQ(c->GetNode()->Parent(), c->GetNode()->Root()) << "gliding into the row";
    Press(Window(700, 900));
    MoveTo(Window(400, 900), 12);
    Release();
    StepSeconds(1.0f);
    EXPECT_EQ(c->GetNode()->Parent(), content);
    EXPECT_EQ(RowProblem(), "");
    EXPECT_EQ(Overlaps(), "");
}

TEST_F(RealStageRowTest, TheGlideIntoTheRowFollowsTheRowWhileItCoasts) {
    LoadStage("NewYork");
    CharacterBase* c = UnlockedOnScreen();
    ASSERT_TRUE(c);
    DropOnSpot(c, spots[1]);
    StepSeconds(0.5f);
    Press(ScreenOf(c->GetNode()));
    MoveTo(Window(900, 930), 10);
    Release();
    ASSERT_EQ(c->GetNode()->Parent(), c->GetNode()->Root()) << "gliding into the row";
    glider->ScrollView()->velocity = {2500, 0};  // the row still coasts from an earlier fling
    StepSeconds(1.0f);
    EXPECT_EQ(c->GetNode()->Parent(), content);
    EXPECT_EQ(RowProblem(), "");
    EXPECT_EQ(Overlaps(), "");
}

// Every point of the strip between two neighbouring musicians belongs to one of them.
struct Screen {
    const char* stage;
    int width, height;
};

class TouchAreaTest : public RealStageRowTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(TouchAreaTest, MusiciansTouchAreasCoverTheirSlots) {
    LoadStage(GetParam().stage, GetParam().width, GetParam().height);
    std::vector<CharacterBase*> row = OnScreenInRow(0);
    std::sort(row.begin(), row.end(), [&](CharacterBase* a, CharacterBase* b) {
        return a->GetNode()->Position().x < b->GetNode()->Position().x;
    });
    ASSERT_GE(row.size(), 4u);
    Camera* camera = Camera::Main();
    int misses = 0, probes = 0;
    for (size_t i = 1; i < row.size(); ++i) {
        Vector2 a = ScreenOf(row[i - 1]->GetNode()), b = ScreenOf(row[i]->GetNode());
        for (float x = a.x; x <= b.x; x += 2) {
            float y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
            RaycastHit2D hits[3];
            int n = Physics2D::GetRayIntersectionNonAlloc(camera->ScreenPointToRay({x, y, 0}), hits, 3);
            bool found = false;
            for (int h = 0; h < n; ++h) found = found || hits[h].node->GetComponent<CharacterBase>();
            ++probes;
            if (!found) ++misses;
        }
    }
    EXPECT_EQ(misses, 0) << "of " << probes << " points along the strip";
}

INSTANTIATE_TEST_SUITE_P(Stages, TouchAreaTest,
                         ::testing::Values(Screen{"NewYork", 1280, 720}, Screen{"Lava", 1920, 1080},
                                           Screen{"Sea", 2400, 1080}, Screen{"Christmas", 1440, 1080}),
                         [](const auto& info) {
                             return std::string(info.param.stage) + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace bs
