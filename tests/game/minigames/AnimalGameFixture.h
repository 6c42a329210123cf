#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/runtime/EngineSetup.h"
#include "game/GameTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/minigames/MiniGameBase.h"
#include "game/minigames/MiniGameComponents.h"
#include "game/scroller/ScrollerComponents.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/CharactersCarousel.h"
#include "game/stage/DragNDropController.h"
#include "game/stage/DragNDropSpot.h"
#include "game/stage/StageComponents.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {

// A real stage scene (assets/scenes/<Name>.json) with its mini-game, driven by the pointer on a
// 1920 x 1080 screen: 108 pixels per world unit, the screen centre at the world origin.
class AnimalGameFixture : public EngineFixture {
protected:
    static constexpr float PIXELS_PER_WORLD = 108;

    AnimalGameFixture() {
        RegisterGameTypes();  // the real scenes carry every kind of component the game has
        InstallSceneFiles(*engine);
    }

    void LoadStage(const std::string& name) {
        ASSERT_TRUE(engine->Scenes().LoadScene(name)) << (log->Entries().empty() ? "" : log->Entries()[0].message);
        Step();
        StepSeconds(2);  // the carousel's entrance
    }

    template <class T>
    T* Find() const {
        std::vector<T*> found;
        for (auto& root : engine->Scenes().ActiveScene()->Roots()) root->GetComponentsInChildren<T>(found, true);
        return found.empty() ? nullptr : found.front();
    }

    DragNDropSpot* TriggeringSpot() const {
        for (DragNDropSpot* s : DragNDropSpot::Spots)
            if (s->TriggersMiniGame()) return s;
        return nullptr;
    }

    Vector2 ScreenOf(const Node* n) const {
        Vector3 w = n->Position();
        return {w.x * PIXELS_PER_WORLD + 960, w.y * PIXELS_PER_WORLD + 540};
    }
    static bool OnScreen(Vector2 p) { return p.x > 150 && p.x < 1770 && p.y > 0 && p.y < 1080; }

    // An unlocked musician of the carousel that stands well inside the screen, of the given type
    // when one is asked for.
    CharacterBase* CarouselMusician(int type = -1) const {
        std::vector<CharacterBase*> all;
        for (auto& root : engine->Scenes().ActiveScene()->Roots()) root->GetComponentsInChildren<CharacterBase>(all);
        for (CharacterBase* c : all)
            if (c->Place() == CharacterPlace::InCarousel && !c->IsLocked() && OnScreen(ScreenOf(c->GetNode())) &&
                (type < 0 || int(c->CharacterType) == type))
                return c;
        return nullptr;
    }

    // Drags a carousel musician up and onto the triggering spot, as a child would.
    void DropOnTriggeringSpot(CharacterBase* c, int frames = 10) { DropOnSpot(c, TriggeringSpot(), frames); }

    void DropOnSpot(CharacterBase* c, DragNDropSpot* spot, int frames = 10) {
        ASSERT_NE(c, nullptr);
        ASSERT_NE(spot, nullptr);
        Vector2 start = ScreenOf(c->GetNode());
        PointerDown(start);
        Step();
        for (int i = 1; i <= frames; ++i) {
            PointerMove(start + Vector2{0, 120.0f * float(i) / float(frames)});
            Step();
        }
        ASSERT_EQ(DragNDropController::Instance->DraggedCharacter(), c) << "the musician was not lifted";
        Vector2 to = ScreenOf(spot->GetNode());
        for (int i = 1; i <= frames; ++i) {
            PointerMove(Vector2::Lerp(start + Vector2{0, 120}, to, float(i) / float(frames)));
            Step();
        }
        PointerUp(to);
        Step();
        ASSERT_EQ(spot->Character(), c) << "the musician did not land on the spot";
    }

    // Lets the carousel drift until a musician of the type is in sight (a lap takes about ten seconds).
    CharacterBase* WaitForMusician(int type) {
        CharacterBase* c = CarouselMusician(type);
        for (int frame = 0; !c && frame < 60 * 30; ++frame) {
            Step();
            c = CarouselMusician(type);
        }
        return c;
    }

    // Opens the scene's game with a musician (of a type, when given) and waits until the panel has grown.
    CharacterBase* OpenGame(int type = -1) {
        CharacterBase* c = type < 0 ? CarouselMusician() : WaitForMusician(type);
        EXPECT_NE(c, nullptr) << "no musician of type " << type << " in sight";
        if (!c) return nullptr;
        DropOnTriggeringSpot(c);
        EXPECT_TRUE(MiniGameBase::Instance && MiniGameBase::Instance->IsActive);
        StepSeconds(0.6f);
        return c;
    }

    void Tap(const Node* n) {
        PointerDown(ScreenOf(n));
        Step();
        PointerUp();
        Step();
    }
    void PressBack() { Tap(MiniGameBase::Instance->BackButton()->GetNode()); }

    size_t Warnings(const std::string& containing) const {
        size_t n = 0;
        for (auto& e : log->Entries())
            if (e.level == LogLevel::Warning && e.message.find(containing) != std::string::npos) ++n;
        return n;
    }
    size_t Errors() const {
        size_t n = 0;
        for (auto& e : log->Entries()) n += e.level == LogLevel::Error || e.level == LogLevel::Exception;
        return n;
    }
};

}  // namespace bs::test
