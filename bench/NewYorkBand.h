#pragma once
// The NewYork stage with its band of 7 (every spot but the mini-game's taken), as a child sets it
// up: each musician lifted out of the carousel and carried onto a spot with the pointer.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/runtime/EngineSetup.h"
#include "game/GameTypes.h"
#include "game/scroller/PanelGlider.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/CharactersCarousel.h"
#include "game/stage/DragNDropSpot.h"

namespace bs::bench {

class NewYorkBand {
public:
    NewYorkBand(Engine& engine, int width, int height) : _engine(engine), _width(width), _height(height) {}

    // Empty when the band is in place, else what went wrong.
    std::string SetUp() {
        RegisterGameTypes();
        InstallEngineServices(_engine);
        InstallSceneFiles(_engine);
        _engine.SetScreenSize(_width, _height);
        if (!_engine.Scenes().LoadScene("NewYork")) return "the scene did not load";
        Frames(150);                                      // the carousel's entrance and the viewport's release after it
        Press({float(_width) / 2, float(_height) - 10});  // the first press takes the hand guide away
        Release();
        Frames(30);
        if (!CharactersCarousel::Instance) return "no carousel";
        int placed = 0;
        for (DragNDropSpot* spot : DragNDropSpot::Spots) {
            if (spot->TriggersMiniGame()) continue;
            CharacterBase* c = OnScreenUnlocked();
            if (!c) return "no musician left to place";
            const Vector2 from = Screen(c->GetNode()->Position());
            Press(from);
            MoveTo(from + Vector2{0, 1.5f * PixelsPerUnit()}, 8);
            MoveTo(Screen(spot->GetNode()->Position()), 8);
            Release();
            Frames(30);
            if (spot->Character() != c) return "a musician did not stay on its spot";
            ++placed;
        }
        Frames(60);
        return placed == 7 ? "" : "the stage has " + std::to_string(placed) + " spots for the band, not 7";
    }

    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) {
            _engine.SetPointer(_held, _pointer);
            _engine.Step(dt);
        }
    }

private:
    float PixelsPerUnit() const { return float(_height) / 10; }
    Vector2 Screen(Vector3 w) const {
        return {w.x * PixelsPerUnit() + float(_width) / 2, w.y * PixelsPerUnit() + float(_height) / 2};
    }
    CharacterBase* OnScreenUnlocked() const {
        Node* content = CharactersCarousel::Instance->Glider()->Content();
        for (size_t i = 0; i < content->ChildCount(); ++i) {
            auto* c = content->Child(i)->GetComponent<CharacterBase>();
            if (!c || c->IsLocked()) continue;
            const float x = Screen(c->GetNode()->Position()).x;
            if (x > 150 && x < float(_width) - 150) return c;
        }
        return nullptr;
    }
    void Press(Vector2 p) {
        _pointer = p;
        _held = true;
        Frames(1);
    }
    void MoveTo(Vector2 to, int frames) {
        const Vector2 from = _pointer;
        for (int i = 1; i <= frames; ++i) {
            _pointer = Vector2::Lerp(from, to, float(i) / float(frames));
            Frames(1);
        }
    }
    void Release() {
        _held = false;
        Frames(1);
    }

    Engine& _engine;
    int _width, _height;
    Vector2 _pointer{};
    bool _held = false;
};

}  // namespace bs::bench
