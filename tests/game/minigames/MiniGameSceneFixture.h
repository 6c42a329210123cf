#pragma once
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Song.h"
#include "engine/core/Scene.h"
#include "engine/input/Camera.h"
#include "engine/io/Resources.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/GameTypes.h"
#include "game/minigames/MiniGameBase.h"
#include "game/minigames/MiniGameComponents.h"
#include "game/minigames/MiniGameInstrumentData.h"
#include "game/scroller/ScrollerComponents.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/CharactersCarousel.h"
#include "game/stage/DragNDropController.h"
#include "game/stage/DragNDropSpot.h"
#include "game/stage/Location.h"
#include "game/stage/StageComponents.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {

// A real stage scene from assets/scenes, driven by the pointer on a 1920 x 1080 screen (108 pixels per
// world unit, the screen centre at the world origin), its sound recorded from the first frame.
class MiniGameSceneFixture : public EngineFixture {
protected:
    static constexpr float PIXELS_PER_WORLD = 108;
    static constexpr int RATE = 48000;
    static constexpr int64_t LOOP_FRAMES = 384000;  // the band's loop: 8 s

    MiniGameSceneFixture() {
        RegisterForData();
        InstallSceneFiles(*engine);
    }

public:
    // Component types and asset loaders, once per process.
    // The real scenes carry every kind of component the game has.
    static void RegisterForData() { RegisterGameTypes(); }

protected:
    // Loads the stage and runs it past the carousel's entrance.
    void LoadStage(const std::string& name, bool record = false) {
        ASSERT_TRUE(engine->Scenes().LoadScene(name)) << FirstLog();
        if (record) {
            audio = &engine->Service<AudioSystem>();
            audio->StartRecordingToMemory();
        }
        StepSeconds(2.0f);
        game = MiniGameBase::Instance;
        ASSERT_NE(game, nullptr);
        for (DragNDropSpot* s : DragNDropSpot::Spots)
            if (s->TriggersMiniGame()) gameSpot = s;
        ASSERT_NE(gameSpot, nullptr);
    }

    std::string FirstLog() const { return log->Entries().empty() ? "" : log->Entries()[0].message; }

    Vector2 ScreenOf(const Node* n) const {
        Vector3 w = n->Position();
        return {w.x * PIXELS_PER_WORLD + 960, w.y * PIXELS_PER_WORLD + 540};
    }
    Vector2 ScreenOfWorld(Vector2 w) const { return {w.x * PIXELS_PER_WORLD + 960, w.y * PIXELS_PER_WORLD + 540}; }

    // A musician of the band, by type, while it waits in the carousel.
    CharacterBase* Musician(CharacterType type) const {
        for (const auto& c : Location::Instance->Characters())
            if (c && c->CharacterType == type) return c.Get();
        return nullptr;
    }

    // An unlocked musician waiting in the carousel well inside the screen, or null.
    CharacterBase* MusicianInSight() const {
        for (const auto& c : Location::Instance->Characters()) {
            CharacterBase* m = c.Get();
            if (!m || m->Place() != CharacterPlace::InCarousel || m->IsLocked()) continue;
            const Vector2 p = ScreenOf(m->GetNode());
            if (p.x > 200 && p.x < 1720) return m;
        }
        return nullptr;
    }
    // Fills the first `count` spots that open no game with musicians from the carousel, one by one.
    void PlaceBand(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            CharacterBase* c = MusicianInSight();
            ASSERT_NE(c, nullptr) << "no musician in sight for spot " << i;
            DragOnto(c, PlainSpot(i));
            ASSERT_EQ(PlainSpot(i)->Character(), c);
            StepSeconds(0.5f);  // the carousel closes the gap
        }
    }

    // Presses on a carousel musician, lifts it past the drag distance and drops it on the spot.
    void DragOnto(CharacterBase* c, DragNDropSpot* spot, int liftFrames = 10) {
        ASSERT_FALSE(c->IsLocked());
        Vector2 start = ScreenOf(c->GetNode());
        PointerDown(start);
        Step();
        for (int i = 1; i <= liftFrames; ++i) {
            PointerMove(start + Vector2{0, 120.0f * float(i) / float(liftFrames)});
            Step();
        }
        ASSERT_EQ(DragNDropController::Instance->DraggedCharacter(), c);
        Vector2 to = ScreenOf(spot->GetNode());
        PointerMove(to);
        Step();
        PointerUp(to);
        Step();
    }
    // Drops the musician on the spot that opens the game; the game is then opening.
    void OpenWith(CharacterBase* c) {
        DragOnto(c, gameSpot);
        ASSERT_TRUE(game->IsActive) << "the drop did not open the game";
    }
    DragNDropSpot* PlainSpot(size_t which = 0) const {
        for (DragNDropSpot* s : DragNDropSpot::Spots)
            if (!s->TriggersMiniGame() && which-- == 0) return s;
        return nullptr;
    }

    void Tap(Vector2 screen) {
        PointerDown(screen);
        Step();
        PointerUp(screen);
        Step();
    }
    void TapBackButton() { Tap(ScreenOf(game->BackButton()->GetNode())); }

    bool EverySpotColliderIsTrigger(bool trigger) const {
        for (DragNDropSpot* s : DragNDropSpot::Spots)
            if (s->GetNode()->GetComponentInChildren<BoxCollider2D>()->IsTrigger() != trigger) return false;
        return true;
    }

    int64_t RecordedFrames() const { return int64_t(audio->Recording().size() / 2); }

    MiniGameBase* game = nullptr;
    DragNDropSpot* gameSpot = nullptr;
    AudioSystem* audio = nullptr;
};

}  // namespace bs::test
