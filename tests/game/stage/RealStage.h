#pragma once
#include <string>
#include <vector>

#include "engine/input/Camera.h"
#include "engine/physics/Physics2D.h"
#include "game/scroller/PanelGlider.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/CharactersCarousel.h"
#include "game/stage/DragNDropController.h"
#include "game/stage/DragNDropSpot.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {

// One of the real stage scenes (assets/scenes/<name>.json) loaded on a screen of the given size,
// played through the pointer as a child would, after the carousel's entrance.
class RealStage : public EngineFixture {
protected:
    RealStage();

    // Loads the scene, runs its entrance and removes the hand guide with a press on empty sky.
    void LoadStage(const std::string& name, int width = 1920, int height = 1080);

    // --- where things are ---
    float PixelsPerWorldUnit() const { return float(screenHeight) / 10.0f; }
    Vector2 ScreenOf(Vector3 world) const;
    Vector2 ScreenOf(const Node* n) const { return ScreenOf(n->Position()); }
    // The carousel's step between neighbouring slots, in UI units.
    float Slot() const { return glider->DistBetweenElements(); }
    CharacterBase* Dragged() const { return DragNDropController::Instance->DraggedCharacter(); }
    std::vector<CharacterBase*> InRow() const;  // the row's characters in child order
    std::vector<CharacterBase*> OnScreenInRow(float margin) const;
    // Empty when the row keeps one slot between neighbours and its wrap length matches its count.
    std::string RowProblem() const;

    // --- the pointer ---
    void Press(Vector2 p);
    void MoveTo(Vector2 to, int frames);
    void Release();
    // Presses on a carousel character and lifts it straight up out of the row.
    void Lift(CharacterBase* c);
    // Lifts a carousel character, carries it onto the spot and lets go.
    void DropOnSpot(CharacterBase* c, DragNDropSpot* spot);

    int screenWidth = 1920;
    int screenHeight = 1080;
    Vector2 pointer{};
    Node* content = nullptr;
    PanelGlider* glider = nullptr;
    CharactersCarousel* carousel = nullptr;
    std::vector<CharacterBase*> characters;
    std::vector<DragNDropSpot*> spots;
};

}  // namespace bs::test
