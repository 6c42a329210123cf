/*
 * Plays the stage with random pointer input and checks after each frame that every character is in
 * one valid place. PlanGesture queues a gesture as single pointer frames; the test plays one per
 * step and plans the next when the queue is empty, from the positions at that moment. Check
 * returns a description of what is wrong, while the test compares spots and parents with the frame
 * before to count what happened. The counts must pass minimums at the end, so a run in which
 * little happened fails too. The seed depends on the spot count alone, which makes a run
 * repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <sstream>
#include <string>

#include "engine/math/Random.h"
#include "tests/game/stage/StageFixture.h"

namespace bs {
namespace {

// A long run of random play: presses, taps, swipes and drags out of the carousel, across spots and
// back, with the stage's bookkeeping checked after every frame.
class StageSoakTest : public test::StageFixture, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int FRAMES_PER_STAGE = 20000;  // five spot counts: 100,000 frames in all

    // One frame of input: held presses or moves the pointer at the point, otherwise it is released
    // there.
    struct PointerFrame {
        bool held;
        Vector2 at;
    };

    void SetUp() override {
        Options o;
        o.characters = 8;
        // Two characters start locked and have to be revealed by the random taps before the run
        // ends.
        o.locked = {2, 6};
        std::vector<Vector2> all = EightSpots();
        // EightSpots lists the lower row first, so 4 takes just that row and 6 adds two spots of
        // the upper one.
        o.spots.assign(all.begin(), all.begin() + GetParam());
        BuildStage(o);
        rng = Random(0x5EED0000u + uint64_t(GetParam()));
    }

    // --- the random player ---

    Vector2 RandomPoint() { return {rng.Range(0.0f, 1920.0f), rng.Range(0.0f, 1080.0f)}; }
    // The row covers the screen's lowest 300 pixels, so these heights stay 20 px inside it.
    Vector2 CarouselPoint() { return {rng.Range(40.0f, 1880.0f), rng.Range(20.0f, 280.0f)}; }
    Vector2 SpotPoint() {
        // Used as an index, so this relies on the integer Range leaving out its upper bound.
        Node* s = spots[size_t(rng.Range(0, int(spots.size())))]->GetNode();
        // The offsets stay within the spot's half size of 110 by 140, so the point always lies on
        // the spot.
        return ScreenOf(s) + Vector2{rng.Range(-60.0f, 60.0f), rng.Range(-80.0f, 80.0f)};
    }
    Vector2 DropTarget() {
        float r = rng.Value();
        // Half of the drops aim at a spot, a quarter at the carousel and a quarter anywhere on the
        // screen.
        return r < 0.5f ? SpotPoint() : r < 0.75f ? CarouselPoint() : RandomPoint();
    }
    CharacterBase* Pick(bool onSpot) {
        std::vector<CharacterBase*> found;
        for (CharacterBase* c : characters) {
            Vector2 p = ScreenOf(c->GetNode());
            bool visible = p.x > 60 && p.x < 1860 && p.y > 0 && p.y < 1080;
            // Characters directly under the canvas are being dragged or gliding back, so they are
            // left out. The result is null when none qualifies.
            if (visible && bool(c->CurrentSpot) == onSpot && c->GetNode()->Parent() != canvas) found.push_back(c);
        }
        return found.empty() ? nullptr : found[size_t(rng.Range(0, int(found.size())))];
    }
    void Hold(Vector2 at, int frames) {
        for (int i = 0; i < frames; ++i) plan.push_back({true, at});
    }
    // Adds no frame for the start point itself. The jitter applies to the last frame as well, so
    // the pointer can end slightly off the target until the release puts it there.
    void MoveHeld(Vector2 from, Vector2 to, int frames, float jitter) {
        for (int i = 1; i <= frames; ++i) {
            Vector2 p = Vector2::Lerp(from, to, float(i) / float(frames));
            plan.push_back({true, p + Vector2{rng.Range(-jitter, jitter), rng.Range(-jitter, jitter)}});
        }
    }
    void Release(Vector2 at) { plan.push_back({false, at}); }
    void Idle(int frames) {
        // The pointer rests where the last played frame left it. This works because a gesture is
        // planned when the queue has run empty, so last is up to date.
        for (int i = 0; i < frames; ++i) plan.push_back({false, last.at});
    }

    // Positions are taken now but played after the idle frames, so a drifting character may have
    // moved on by the time of the press. When Pick finds nobody, the branch does not return and
    // the free gesture at the end is planned instead. Each path ends with a release, so the queue
    // is never left empty.
    void PlanGesture() {
        Idle(rng.Range(0, 25));
        float r = rng.Value();
        if (r < 0.35f) {  // out of the carousel: up past the drag distance, then somewhere
            if (CharacterBase* c = Pick(false)) {
                Vector2 start = ScreenOf(c->GetNode());
                Vector2 up = start + Vector2{rng.Range(-30.0f, 30.0f), rng.Range(100.0f, 400.0f)};
                Vector2 to = DropTarget();
                Hold(start, rng.Range(1, 15));
                MoveHeld(start, up, rng.Range(2, 12), 3);
                MoveHeld(up, to, rng.Range(3, 40), 6);
                Hold(to, rng.Range(0, 5));
                Release(to);
                return;
            }
        } else if (r < 0.55f) {  // off a spot: to another spot, the carousel or anywhere
            if (CharacterBase* c = Pick(true)) {
                Vector2 start = ScreenOf(c->GetNode());
                Vector2 to = DropTarget();
                Hold(start, rng.Range(1, 10));
                MoveHeld(start, to, rng.Range(3, 40), 6);
                Release(to);
                return;
            }
        } else if (r < 0.70f) {  // a tap, on any character (locked ones reveal)
            // Chosen without a visibility test, so the tap may fall outside the screen.
            CharacterBase* c = characters[size_t(rng.Range(0, int(characters.size())))];
            Vector2 at = ScreenOf(c->GetNode());
            Hold(at, rng.Range(1, 20));
            Release(at);
            return;
        } else if (r < 0.85f) {  // a swipe along the carousel
            Vector2 from = CarouselPoint();
            // The swipe may also leave the screen: from x = 1880 it can reach 2780.
            Vector2 to = {from.x + rng.Range(-900.0f, 900.0f), from.y + rng.Range(-40.0f, 40.0f)};
            MoveHeld(from, to, rng.Range(4, 30), 2);
            Release(to);
            return;
        }
        // Anything at all.
        Vector2 from = RandomPoint();
        Hold(from, rng.Range(1, 5));
        MoveHeld(from, RandomPoint(), rng.Range(1, 30), 20);
        // Hold has queued at least one frame, so back() exists; the release happens at the last
        // jittered point.
        Release(plan.back().at);
    }

    // --- the bookkeeping after every frame ---

    void CollectCharacters(Node* n, std::vector<CharacterBase*>& out) const {
        if (auto* c = n->GetComponent<CharacterBase>()) out.push_back(c);
        for (size_t i = 0; i < n->ChildCount(); ++i) CollectCharacters(n->Child(i), out);
    }

    // Empty when all is well, otherwise what is wrong.
    std::string Check() {
        std::ostringstream bad;
        for (DragNDropSpot* s : spots) {
            CharacterBase* c = s->Character();
            if (!c) continue;
            // The link has to agree in both directions: the spot holds the character and the
            // character names the spot.
            if (c->CurrentSpot.Get() != s)
                bad << s->GetNode()->Name() << " holds a character that names another spot; ";
            // A character dragged off its spot may still be held by it, so the dragged one is
            // exempt from the anchor rule.
            if (c->GetNode()->Parent() != s->Spot() && c != Dragged())
                bad << s->GetNode()->Name() << "'s character is neither on its anchor nor dragged; ";
            for (DragNDropSpot* o : spots)
                if (o != s && o->Character() == c) bad << "one character on two spots; ";
        }
        std::vector<CharacterBase*> found;
        CollectCharacters(canvas, found);
        std::set<CharacterBase*> unique(found.begin(), found.end());
        // Three different failures: a wrong number of nodes, the same character found twice, and
        // the right number with one of the stage's own characters missing.
        if (found.size() != characters.size() || unique.size() != found.size() ||
            !std::all_of(characters.begin(), characters.end(), [&](CharacterBase* c) { return unique.count(c) == 1; }))
            bad << "character nodes: " << found.size() << " found, " << unique.size() << " distinct; ";
        // The first matching branch decides, so the order counts: a dragged character is also
        // under the canvas and has to be handled before the branch for gliding back.
        for (CharacterBase* c : characters) {
            Node* n = c->GetNode();
            Node* parent = n->Parent();
            DragNDropSpot* spot = c->CurrentSpot.Get();
            std::string where;
            if (c == Dragged()) {
                if (parent != canvas) where = "dragged but not at the top";
            } else if (c->IsRevealing()) {
                if (!n->GetComponent<Canvas>()) where = "revealing without its draw-order override";
            } else if (parent == content) {
                if (spot)
                    where = "in the row but names a spot";
                else if (c->Place() != CharacterPlace::InCarousel)
                    where = "in the row but placed";
                else if (c != PotentialDragOf() && c->GetAudioSource()->Volume() != 0)
                    where = "audible in the row";
            } else if (spot && parent == spot->Spot()) {
                if (spot->Character() != c)
                    where = "on an anchor of a spot that does not hold it";
                else if (c->Place() != CharacterPlace::InSpot)
                    where = "on a spot but not placed";
                else if (c->GetAudioSource()->Volume() != 1)
                    where = "on a spot but not at full volume";
            } else if (parent == canvas && glider->IsAnimating) {
                if (spot) where = "gliding back but names a spot";
            } else {
                where = "nowhere (parent " + (parent ? parent->Name() : std::string("none")) + ")";
            }
            if (!where.empty()) bad << "character " << int(c->CharacterType) << ": " << where << "; ";
        }
        if (log->Count(LogLevel::Error) + log->Count(LogLevel::Exception) > 0)
            bad << "logged: " << log->Entries().back().message << "; ";
        return bad.str();
    }

    // This seed is a placeholder; SetUp replaces it.
    Random rng{1};
    std::deque<PointerFrame> plan;
    // Starts at the screen centre, which gives the first idle frames a position.
    PointerFrame last{false, {960, 540}};
};

TEST_P(StageSoakTest, RandomPlayKeepsEveryCharacterInExactlyOnePlace) {
    int drops = 0, backToRow = 0, glides = 0, swaps = 0, glideBacks = 0;
    // Starts as all null, matching spots that hold nobody yet.
    std::vector<CharacterBase*> before(spots.size());
    std::set<CharacterBase*> glidingBack;
    bool wasGliding = false;
    for (int frame = 0; frame < FRAMES_PER_STAGE; ++frame) {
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
        // Stops at the first bad frame, since the frames after it would mostly repeat the same
        // problem.
        ASSERT_TRUE(problem.empty()) << "frame " << frame << ": " << problem;

        for (size_t i = 0; i < spots.size(); ++i) {
            CharacterBase* now = spots[i]->Character();
            // The counters overlap. A spot going from A to B adds a drop and a swap; a character
            // moved from spot 1 to an empty spot 2 adds a drop for spot 2 and counts in backToRow
            // for spot 1, which counts emptied spots wherever the character went.
            if (now && now != before[i]) ++drops;
            if (now && before[i] && now != before[i]) ++swaps;
            if (!now && before[i]) ++backToRow;
            before[i] = now;
        }
        for (CharacterBase* c : characters) {
            // The set remembers who is gliding, so a glide of many frames counts once; leaving the
            // canvas removes the character and lets its next glide count again.
            bool back = c->GetNode()->Parent() == canvas && c != Dragged() && !c->IsRevealing();
            if (back && glidingBack.insert(c).second) ++glideBacks;
            if (!back) glidingBack.erase(c);
        }
        bool gliding = glider->IsAnimating;
        // Counts the start of a glide, not its frames.
        if (gliding && !wasGliding) ++glides;
        wasGliding = gliding;
    }
    // The run really played: drops, swaps, returns, realigns and both reveals happened.
    EXPECT_GT(drops, 80);
    EXPECT_GT(swaps, 20);
    EXPECT_GT(backToRow, 40);
    EXPECT_GT(glides, 40);
    EXPECT_GT(glideBacks, 10) << "characters glided from spots into the row";
    // Relies on the run being long enough for characters 2 and 6 to be revealed.
    for (CharacterBase* c : characters) EXPECT_FALSE(c->IsLocked()) << "every locked character was revealed";
    RecordProperty("drops", drops);
    RecordProperty("swaps", swaps);
    RecordProperty("glideBacks", glideBacks);
}

// The end of Range is exclusive, so this runs 4 to 8 spots, with test names such as 4Spots.
INSTANTIATE_TEST_SUITE_P(SpotCounts, StageSoakTest, ::testing::Range(4, 9),
                         [](const auto& info) { return std::to_string(info.param) + "Spots"; });

}  // namespace
}  // namespace bs
