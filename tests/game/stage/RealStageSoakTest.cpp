// A long run of random play on the real stage scenes at three window shapes: presses, taps, swipes
// and drags out of the carousel, across spots and back. After every frame each musician is in
// exactly one place, and whenever the row is at rest it keeps one slot between neighbours and a
// wrap length of slots x count. Each shape plays 100,000 frames, split over the four stages so that
// CTest runs the parts side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "engine/audio/AudioSource.h"
#include "engine/math/Random.h"
#include "engine/ui/Canvas.h"
#include "tests/game/stage/RealStage.h"

namespace bs {
namespace {

struct Shape {
    const char* name;
    int width, height;
};

const Shape SHAPES[] = {{"16x9", 1920, 1080}, {"20x9", 2400, 1080}, {"4x3", 1440, 1080}};
const char* const STAGES[] = {"NewYork", "Lava", "Sea", "Christmas"};

// Each frame takes one entry from the plan, feeds it to the pointer, steps the game and runs the
// checks. A new gesture is planned once the plan has run empty.
class RealStageSoakTest : public test::RealStage, public ::testing::WithParamInterface<std::tuple<const char*, Shape>> {
protected:
    static constexpr int FRAMES = 25000;  // per stage: 100,000 frames per window shape

    struct PointerFrame {
        bool held;
        Vector2 at;
    };

    // The seed depends only on the stage name and the screen width, so a failing run can be
    // repeated. Two shapes of equal width would share a seed on the same stage; the widths in use,
    // 1920, 2400 and 1440, differ.
    void SetUp() override {
        auto [stage, shape] = GetParam();
        LoadStage(stage, shape.width, shape.height);
        uint64_t seed = 0x50A4ull;
        for (const char* p = stage; *p; ++p) seed = seed * 31 + uint64_t(*p);
        rng = Random(seed * 7 + uint64_t(shape.width));
        canvas = content->Root();
    }

    float W() const { return float(screenWidth); }
    float H() const { return float(screenHeight); }
    Vector2 RandomPoint() { return {rng.Range(0.0f, W()), rng.Range(0.0f, H())}; }
    // The band of 90 to 350 is written for a height of 1080 and scaled to the real one, while the
    // side margin of 40 stays in plain pixels.
    Vector2 CarouselPoint() {
        float unit = H() / 1080;
        return {rng.Range(40.0f, W() - 40), rng.Range(90.0f, 350.0f) * unit};
    }
    Vector2 SpotPoint() {
        Node* s = spots[size_t(rng.Range(0, int(spots.size())))]->GetNode();
        return ScreenOf(s) + Vector2{rng.Range(-60.0f, 60.0f), rng.Range(-80.0f, 80.0f)} * (H() / 1080);
    }
    // Half of the drops aim near a spot, a quarter at the carousel and a quarter anywhere: 0.3
    // gives a spot, 0.6 the carousel, 0.9 a random point.
    Vector2 DropTarget() {
        float r = rng.Value();
        return r < 0.5f ? SpotPoint() : r < 0.75f ? CarouselPoint() : RandomPoint();
    }
    // Looks for a musician well inside the screen that is on a spot, or is not, as asked. One
    // hanging directly under the canvas is being dragged or is gliding, so it is passed over.
    // Returns null when nobody fits.
    CharacterBase* Pick(bool onSpot) {
        std::vector<CharacterBase*> found;
        for (CharacterBase* c : characters) {
            Vector2 p = ScreenOf(c->GetNode());
            bool visible = p.x > 60 && p.x < W() - 60 && p.y > 0 && p.y < H();
            if (visible && bool(c->CurrentSpot) == onSpot && c->GetNode()->Parent() != canvas) found.push_back(c);
        }
        return found.empty() ? nullptr : found[size_t(rng.Range(0, int(found.size())))];
    }
    void Hold(Vector2 at, int frames) {
        for (int i = 0; i < frames; ++i) plan.push_back({true, at});
    }
    // Counting from 1 leaves out the starting point and ends on the target, give or take the
    // jitter: four frames land at 0.25, 0.5, 0.75 and 1 of the way.
    void MoveHeld(Vector2 from, Vector2 to, int frames, float jitter) {
        for (int i = 1; i <= frames; ++i) {
            Vector2 p = Vector2::Lerp(from, to, float(i) / float(frames));
            plan.push_back({true, p + Vector2{rng.Range(-jitter, jitter), rng.Range(-jitter, jitter)}});
        }
    }
    void ReleaseAt(Vector2 at) { plan.push_back({false, at}); }
    // Rests the pointer where the last played frame left it. That is the true end of the previous
    // gesture because planning starts only with an empty plan.
    void Idle(int frames) {
        for (int i = 0; i < frames; ++i) plan.push_back({false, last.at});
    }

    // Every path ends with a released frame, so no press leaks into the next gesture and the plan
    // is not empty on return. Positions are read now but played after the idle frames, so a press
    // may land beside a musician that has drifted meanwhile.
    void PlanGesture() {
        Idle(rng.Range(0, 25));
        float unit = H() / 1080;
        float r = rng.Value();
        if (r < 0.35f) {  // out of the carousel: up past the drag distance, then somewhere
            if (CharacterBase* c = Pick(false)) {
                Vector2 start = ScreenOf(c->GetNode());
                // The rise is 100 to 400 pixels at a height of 1080. Going up first matters
                // because a musician leaves the row on an upward move, whereas a sideways one
                // scrolls.
                Vector2 up = start + Vector2{rng.Range(-30.0f, 30.0f), rng.Range(100.0f, 400.0f)} * unit;
                Vector2 to = DropTarget();
                Hold(start, rng.Range(1, 15));
                MoveHeld(start, up, rng.Range(2, 12), 3);
                MoveHeld(up, to, rng.Range(3, 40), 6);
                Hold(to, rng.Range(0, 5));
                ReleaseAt(to);
                return;
            }
        } else if (r < 0.55f) {  // off a spot: to another spot, the carousel or anywhere
            if (CharacterBase* c = Pick(true)) {
                Vector2 start = ScreenOf(c->GetNode());
                Vector2 to = DropTarget();
                Hold(start, rng.Range(1, 10));
                MoveHeld(start, to, rng.Range(3, 40), 6);
                ReleaseAt(to);
                return;
            }
        } else if (r < 0.70f) {  // a tap, on any musician (locked ones reveal), sometimes two quick ones
            // Picks from all musicians without asking whether they are visible, so the tap may
            // fall outside the screen.
            CharacterBase* c = characters[size_t(rng.Range(0, int(characters.size())))];
            Vector2 at = ScreenOf(c->GetNode());
            Hold(at, rng.Range(1, 20));
            ReleaseAt(at);
            return;
        } else if (r < 0.85f) {  // a swipe along the carousel
            Vector2 from = CarouselPoint();
            Vector2 to = {from.x + rng.Range(-900.0f, 900.0f) * unit, from.y + rng.Range(-40.0f, 40.0f)};
            MoveHeld(from, to, rng.Range(4, 30), 2);
            ReleaseAt(to);
            return;
        }
        // A wild drag between two random points. It serves the remaining 15% of rolls and also the
        // two drag branches when they found nobody to pick.
        Vector2 from = RandomPoint();
        Hold(from, rng.Range(1, 5));
        MoveHeld(from, RandomPoint(), rng.Range(1, 30), 20);
        ReleaseAt(plan.back().at);
    }

    // Empty when all is well, otherwise what is wrong.
    std::string Check() {
        // Looks from both sides: first whether each occupied spot agrees with its musician, then
        // whether each musician is in a place that agrees with its spot. Either side alone would
        // miss a link that is broken in one direction.
        std::ostringstream bad;
        for (DragNDropSpot* s : spots) {
            CharacterBase* c = s->Character();
            if (!c) continue;
            if (c->CurrentSpot.Get() != s) bad << s->GetNode()->Name() << " holds a musician that names another spot; ";
            // A musician dragged off its spot may still be held by that spot until the release, so
            // the dragged one is excused.
            if (c->GetNode()->Parent() != s->Spot() && c != Dragged())
                bad << s->GetNode()->Name() << "'s musician is neither on its anchor nor dragged; ";
        }
        bool gliding = false, revealing = false;
        for (CharacterBase* c : characters) {
            Node* n = c->GetNode();
            Node* parent = n->Parent();
            DragNDropSpot* spot = c->CurrentSpot.Get();
            std::string where;
            // The order of the cases matters. A dragged musician hangs under the canvas and a
            // revealing one need not be in its usual place, so both are settled before the parent
            // is used to tell row from spot.
            if (c == Dragged()) {
                if (parent != canvas) where = "dragged but not at the top";
            } else if (c->IsRevealing()) {
                revealing = true;
                if (!n->GetComponent<Canvas>()) where = "revealing without its draw-order override";
            } else if (parent == content) {
                if (spot)
                    where = "in the row but names a spot";
                else if (c->Place() != CharacterPlace::InCarousel)
                    where = "in the row but placed";
            } else if (spot && parent == spot->Spot()) {
                if (spot->Character() != c)
                    where = "on an anchor of a spot that does not hold it";
                else if (c->Place() != CharacterPlace::InSpot)
                    where = "on a spot but not placed";
                else if (c->GetAudioSource()->Volume() != 1)
                    where = "on a spot but not at full volume";
            } else if (parent == canvas && glider->IsAnimating && !spot) {
                gliding = true;  // on its way into the row
            } else {
                where = "nowhere (parent " + (parent ? parent->Name() : std::string("none")) + ")";
            }
            if (!where.empty()) bad << n->Name() << ": " << where << "; ";
        }
        // Spacing is judged only at rest, since a lift, a glide or a reveal leaves the row uneven
        // for a while.
        if (!Dragged() && !glider->IsAnimating && !gliding && !revealing) bad << RowProblem();
        // The counts cover the whole log, so an error or exception fails the run on the first
        // check after it was logged.
        if (log->Count(LogLevel::Error) + log->Count(LogLevel::Exception) > 0)
            bad << "logged: " << log->Entries().back().message << "; ";
        return bad.str();
    }

    Node* canvas = nullptr;
    Random rng{1};
    std::deque<PointerFrame> plan;
    PointerFrame last{false, {0, 0}};
};

TEST_P(RealStageSoakTest, RandomPlayKeepsEveryMusicianInOnePlaceAndTheRowWhole) {
    int drops = 0, backToRow = 0, glides = 0;
    std::vector<CharacterBase*> before(spots.size());
    bool wasGliding = false;
    for (int frame = 0; frame < FRAMES; ++frame) {
        if (plan.empty()) PlanGesture();
        PointerFrame p = plan.front();
        plan.pop_front();
        if (p.held)
            PointerDown(p.at);
        else
            PointerUp(p.at);
        last = p;
        Step();
        std::string problem = Check();
        ASSERT_TRUE(problem.empty()) << "frame " << frame << ": " << problem;
        for (size_t i = 0; i < spots.size(); ++i) {
            CharacterBase* now = spots[i]->Character();
            // A new occupant counts as a drop even when it replaces another. The line below counts
            // spots that empty, so a move from one spot to a free one raises both counters.
            if (now && now != before[i]) ++drops;
            if (!now && before[i]) ++backToRow;
            before[i] = now;
        }
        bool animating = glider->IsAnimating;
        // Counts the frame in which an animation starts, not the frames it lasts.
        if (animating && !wasGliding) ++glides;
        wasGliding = animating;
    }
    // The run really played: drops, returns and realigns happened.
    EXPECT_GT(drops, 60);
    EXPECT_GT(backToRow, 20);
    EXPECT_GT(glides, 30);
    RecordProperty("drops", drops);
}

// Four stages by three shapes give 12 tests, 300,000 frames in all, with names such as
// NewYork_16x9.
INSTANTIATE_TEST_SUITE_P(Shapes, RealStageSoakTest,
                         ::testing::Combine(::testing::ValuesIn(STAGES), ::testing::ValuesIn(SHAPES)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace bs
