#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/input/Camera.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rig/RigParser.h"
#include "engine/rig/RigRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiComponents.h"
#include "game/minigames/MiniGameBase.h"
#include "game/scroller/PanelGlider.h"
#include "game/scroller/ScrollerComponents.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/CharactersCarousel.h"
#include "game/stage/DragNDropController.h"
#include "game/stage/DragNDropSpot.h"
#include "game/stage/Location.h"
#include "game/stage/StageComponents.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {

// Stands in for the scene's mini-game: records each opening and where the character stood then,
// in what place and at what volume.
class RecordingMiniGame : public MiniGameBase {
public:
    struct Opening {
        DragNDropSpot* spot;
        CharacterBase* character;
        Node* characterParent;
        CharacterPlace place;
        float volume;
    };
    std::vector<Opening> openings;

    void ActivateMiniGame(DragNDropSpot* spot) override {
        CharacterBase* c = spot->Character();
        openings.push_back({spot, c, c ? c->GetNode()->Parent() : nullptr, c ? c->Place() : CharacterPlace::InCarousel,
                            c ? c->GetAudioSource()->Volume() : -1.0f});
    }
    void DeactivateMiniGame() override {}
};

// A stage built in code: a location with spots, a carousel of characters and the controller, on a
// 1920 x 1080 screen where one UI unit is one pixel and the canvas centre is the screen centre.
class StageFixture : public EngineFixture {
protected:
    static constexpr float SLOT = 250;         // carousel step, UI units
    // The row is 300 high, so it spans -540 to -240 and its lower edge lies on the bottom of the
    // screen.
    static constexpr float CAROUSEL_Y = -390;  // carousel row centre, canvas space
    // At this scale the 1080 pixel screen height covers 10 world units.
    static constexpr float PIXELS_PER_WORLD = 108;

    struct Options {
        int characters = 6;
        std::vector<int> locked;  // indices of characters that start locked
        std::vector<Vector2> spots = {{-600, 200}, {-200, 200}, {200, 200}, {600, 200}};
        bool handGuide = false;
        bool appearAnimation = false;
        int rigAnimations = 2;
        std::vector<int> triggeringSpots;      // indices of spots that open the mini-game
        bool listCharactersInLocation = true;  // false: the location's character list stays empty
        std::function<ClipPtr(int)> loop;      // each character's instrument loop; MakeLoop when empty
        bool stepAfterBuild = true;            // false: the caller runs the scene's first frame
        bool keptScene = false;                // true: the canvas is built in the scene kept across loads
    };

    // Assembles the rig as JSON text and parses it, so tests need no asset file. Animation i is
    // named "a" plus i and turns the root bone from 0 to 10 * (i + 1) in one second: a0 ends at
    // 10, a1 at 20, which tells them apart by pose. With 0 animations the list is just empty.
    static std::shared_ptr<const RigData> MakeRig(int animations) {
        std::string anims;
        for (int i = 0; i < animations; ++i) {
            // The comma goes before each entry but the first, since JSON allows none after the
            // last.
            if (i) anims += ",";
            anims +=
                R"({"name":"a)" + std::to_string(i) +
                R"(","duration":1,"loop":true,"timelines":[{"bone":"root","property":"rotate","keys":[{"time":0,"value":0},{"time":1,"value":)" +
                std::to_string(10 * (i + 1)) + "}]}]}";
        }
        std::string json =
            R"({"name":"TestRig","bones":[{"name":"root","parent":null,"x":0,"y":0}],)"
            R"("slots":[{"name":"body","bone":"root","order":0,"color":"#ff8800","shape":{"type":"rect","x":0,"y":100,"w":150,"h":200}}],)"
            R"("animations":[)" +
            anims + "]}";
        RigLoadResult r = ParseRig(json, "test-rig");
        EXPECT_TRUE(*r) << r.error().message;
        return *r;
    }

    // A clip whose every sample carries the character's number, so a mix shows who is audible.
    static ClipPtr MakeLoop(int index, int frames = 48000) {
        // Character 0 gets samples of 0.01, character 5 samples of 0.06.
        std::vector<float> samples(size_t(frames), 0.01f * float(index + 1));
        return AudioClip::Create("loop" + std::to_string(index), std::move(samples), 1, 48000);
    }

    // The component types are registered in the constructor, ahead of any stage or scene that a
    // test sets up with them.
    StageFixture() {
        RegisterUiComponents();
        RegisterPhysicsComponents();
        RegisterRigComponents();
        RegisterScrollerComponents();
        RegisterStageComponents();
    }

    void BuildStage(const Options& o) {
        Node* cam = MakeNode("Main Camera");
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        engine->BeginBuild();
        canvas = MakeNode("Canvas");
        if (o.keptScene) engine->Scenes().DontDestroyOnLoad(canvas);  // before anything wakes
        canvas->AddComponent<Canvas>();

        location = MakeNode("Location", canvas);
        location->SetAnchorMin({0, 0});
        location->SetAnchorMax({1, 1});
        location->SetSizeDelta({0, 0});
        for (size_t i = 0; i < o.spots.size(); ++i) {
            Node* s = MakeNode(("Spot" + std::to_string(i)).c_str(), location);
            s->SetLayer(Layers::NameToLayer("DragNDropSpot"));
            s->SetAnchoredPosition(o.spots[i]);
            s->SetSizeDelta({220, 280});
            MakeNode("Anchor", s);
            Node* glowNode = MakeNode("Glow", s);
            auto* glow = glowNode->AddComponent<Image>();
            glow->SetRaycastTarget(false);
            s->AddComponent<BoxCollider2D>()->SetSize({220, 280});
            auto* spot = s->AddComponent<DragNDropSpot>();
            SetSpotFields(*spot, int(i), glow);
            if (std::find(o.triggeringSpots.begin(), o.triggeringSpots.end(), int(i)) != o.triggeringSpots.end())
                SetTriggersMiniGame(*spot);
            spots.push_back(spot);
        }

        carouselNode = MakeNode("Carousel", canvas);
        carouselNode->SetLayer(Layers::NameToLayer("Carousel"));
        carouselNode->SetAnchoredPosition({0, CAROUSEL_Y});
        carouselNode->SetSizeDelta({1920, 300});
        carouselNode->AddComponent<BoxCollider2D>()->SetSize({1920, 300});
        viewport = MakeNode("Viewport", carouselNode);
        viewport->SetAnchorMin({0, 0});
        viewport->SetAnchorMax({1, 1});
        viewport->SetSizeDelta({0, 0});
        auto* viewportImage = viewport->AddComponent<Image>();
        viewportImage->SetColor({1, 1, 1, 0.2f});
        content = MakeNode("Content", viewport);

        auto rig = MakeRig(o.rigAnimations);
        for (int i = 0; i < o.characters; ++i) {
            Node* c = MakeNode(("Character" + std::to_string(i)).c_str(), content);
            c->SetLayer(Layers::NameToLayer("Characters"));
            c->SetSizeDelta({200, 250});
            Node* rigNode = MakeNode("Rig", c);
            auto* rr = rigNode->AddComponent<RigRenderer>();
            rr->SetSkeletonData(rig);
            rr->SetAnimation(0, true);  // as a rig loaded by name starts its first animation
            rr->SetRaycastTarget(false);
            Node* lockNode = MakeNode("Lock", rigNode);
            auto* lock = lockNode->AddComponent<Image>();
            lock->SetRaycastTarget(false);
            auto* audio = c->AddComponent<AudioSource>();
            audio->SetLoop(true);
            audio->SetVolume(0);
            c->AddComponent<BoxCollider2D>()->SetSize({200, 250});
            auto* ch = c->AddComponent<CharacterBase>();
            ch->CharacterType = bs::CharacterType(i % CHARACTER_TYPE_COUNT);
            SetLocked(*ch, std::find(o.locked.begin(), o.locked.end(), i) != o.locked.end());
            characters.push_back(ch);
            clips.push_back(o.loop ? o.loop(i) : MakeLoop(i));
        }
        scroll = carouselNode->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->viewport = viewport;
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        glider = carouselNode->AddComponent<PanelGlider>();
        glider->isCharactersCarousel = true;
        glider->infinitelyScroll = true;
        glider->sizeControl = PanelGlider::SizeControl::Manual;
        glider->size = {200, 250};
        glider->infiniteScrollingEndSpacing = 0.25f;
        TransitionEffect curve;
        curve.label = "localScale.y";
        curve.function = AnimationCurve({{-1500, 0, 0, 0}, {0, 0.05f, 0, 0}, {1500, 0, 0, 0}});
        glider->transitionEffects = {curve};
        Node* hand = nullptr;
        if (o.handGuide) {
            hand = MakeNode("Hand", canvas);
            hand->AddComponent<Image>()->SetRaycastTarget(false);
        }
        carousel = carouselNode->AddComponent<CharactersCarousel>();
        SetCarouselFields(*carousel, viewportImage, hand ? hand->GetComponent<Image>() : nullptr, o.appearAnimation);

        auto* loc = location->AddComponent<Location>();
        if (o.listCharactersInLocation) SetLocationFields(*loc);
        MakeNode("Controller", canvas)->AddComponent<DragNDropController>();
        engine->EndBuild();
        if (!o.stepAfterBuild) return;
        Step(1, 0);
        Step();
    }

    // Screen pixel (bottom-left origin) of a node's centre.
    Vector2 ScreenOf(const Node* n) const {
        Vector3 w = n->Position();
        // The world origin maps to the screen centre (960, 540); a node at world (1, -2) gives
        // (1068, 324).
        return {w.x * PIXELS_PER_WORLD + 960, w.y * PIXELS_PER_WORLD + 540};
    }

    // Presses on a node, moves to a point over frames and releases there.
    void DragTo(const Node* from, Vector2 to, int frames = 20) {
        // Taken once before the press, so the path stays a straight line even when the node
        // follows the pointer.
        Vector2 start = ScreenOf(from);
        PointerDown(start);
        Step();
        for (int i = 1; i <= frames; ++i) {
            // Counting from 1 to frames makes the last move land exactly on the target: 20 / 20
            // gives a factor of 1.
            PointerMove(Vector2::Lerp(start, to, float(i) / float(frames)));
            Step();
        }
        PointerUp(to);
        Step();
    }

    // Press and release get a frame of their own, so the stage sees the pointer held for one step.
    void Tap(const Node* n) {
        PointerDown(ScreenOf(n));
        Step();
        PointerUp();
        Step();
    }

    // Screen point at a world offset from a node.
    Vector2 Above(const Node* n, float worldUp) const { return ScreenOf(n) + Vector2{0, worldUp * PIXELS_PER_WORLD}; }
    float GlowAlpha(size_t spot) const { return spots[spot]->Glow()->GetColor().a; }

    // Presses on a carousel character and lifts it straight up past the drag distance.
    void Lift(CharacterBase* c) {
        // The pointer is still down on return; finish the gesture with MoveAndRelease or a
        // PointerUp.
        Vector2 start = ScreenOf(c->GetNode());
        PointerDown(start);
        Step();
        for (int i = 1; i <= 10; ++i) {
            PointerMove(start + Vector2{0, 12.0f * float(i)});  // 120 px: 1.1 world units
            Step();
        }
    }
    // The step between move and release lets the stage process the pointer at its destination
    // before the drop.
    void MoveAndRelease(Vector2 to) {
        PointerMove(to);
        Step();
        PointerUp(to);
        Step();
    }
    // Drags a carousel character onto a spot and lets the row settle.
    void PlaceOn(CharacterBase* c, size_t spot) {
        // A failed ASSERT returns from this helper and not from the test that called it, so the
        // test carries on with its next statement.
        Lift(c);
        ASSERT_EQ(Dragged(), c);
        MoveAndRelease(ScreenOf(spots[spot]->GetNode()));
        StepSeconds(0.5f);
        ASSERT_EQ(spots[spot]->Character(), c);
    }
    // Picks a character up from its spot (past the 0.1 world unit drag distance).
    void PickUpFromSpot(CharacterBase* c) {
        Vector2 start = ScreenOf(c->GetNode());
        PointerDown(start);
        Step();
        // 20 px is about 0.19 world units, enough to start the drag. The pointer stays down
        // afterwards.
        PointerMove(start + Vector2{0, -20});
        Step();
    }

    // Spacing of the carousel row in child order.
    std::vector<float> RowGaps() const {
        // Holds one value fewer than there are children, and none for an empty row. A gap is
        // negative where a child lies left of the one before it.
        std::vector<float> gaps;
        for (size_t i = 1; i < content->ChildCount(); ++i)
            gaps.push_back(content->Child(i)->AnchoredPosition().x - content->Child(i - 1)->AnchoredPosition().x);
        return gaps;
    }
    // The carousel child furthest right.
    Node* RightMost() const {
        // Null for an empty row; of children at the same x the first one wins.
        Node* best = nullptr;
        for (size_t i = 0; i < content->ChildCount(); ++i)
            if (!best || content->Child(i)->AnchoredPosition().x > best->AnchoredPosition().x) best = content->Child(i);
        return best;
    }

    // Eight spots in two rows above the carousel, channels 0..7 in order.
    static std::vector<Vector2> EightSpots() {
        // The columns are at x = -690, -230, 230 and 690, the lower row first. With spots 280 high
        // the lower row reaches down to -180, which clears the carousel's top edge at -240.
        std::vector<Vector2> s;
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 4; ++i) s.push_back({-690.0f + 460.0f * float(i), row == 0 ? -40.0f : 310.0f});
        return s;
    }

    // Both queries go through the controller's Instance, so they need a built stage.
    CharacterBase* PotentialDragOf() const { return DragNDropController::Instance->PotentialDrag(); }
    CharacterBase* Dragged() const { return DragNDropController::Instance->DraggedCharacter(); }

    void SetSpotFields(DragNDropSpot& spot, int channel, Image* glow);
    void SetLocked(CharacterBase& c, bool locked);
    void SetCarouselFields(CharactersCarousel& c, Image* viewport, Image* hand, bool appear);
    void SetLocationFields(Location& l);
    void SetTriggersMiniGame(DragNDropSpot& spot);

    // Null until BuildStage has run.
    Node* canvas = nullptr;
    Node* location = nullptr;
    Node* carouselNode = nullptr;
    Node* viewport = nullptr;
    Node* content = nullptr;
    ScrollRect* scroll = nullptr;
    PanelGlider* glider = nullptr;
    CharactersCarousel* carousel = nullptr;
    std::vector<DragNDropSpot*> spots;
    std::vector<CharacterBase*> characters;
    std::vector<ClipPtr> clips;
};

}  // namespace bs::test
