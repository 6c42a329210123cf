#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace bs {

class CharactersCarousel;
class Component;
class DragNDropController;
class DragNDropSpot;
class Location;
class Node;
class Scene;
class SpotMiniGame;

// What one stage scene's components share: its carousel, location, controller, mini-game and spots.
// Each scene open at once (a stage being replaced while the next one builds, two stages in a test)
// has its own, so one stage never lights, ducks or opens another's. The stage's components take it
// once when they wake and hold it; it lives while one of them does.
class StageContext {
public:
    // The context of the scene the node is in (nodes outside any scene share one), made on first ask.
    static std::shared_ptr<StageContext> Of(const Node* node);

    CharactersCarousel* Carousel() const { return _carousel.Get(); }
    Location* GetLocation() const { return _location.Get(); }
    DragNDropController* Controller() const { return _controller.Get(); }
    // The scene's mini-game, or null when it has none.
    SpotMiniGame* MiniGame() const { return _miniGameObject ? _miniGame : nullptr; }
    bool MiniGameOpen() const;
    bool MiniGameShown() const;

    // This scene's live spots, in registration order.
    const std::vector<DragNDropSpot*>& Spots() const { return _spots; }
    // The most recently started glow-hiding tween of this scene's spots.
    const TweenHandle& HideGlowTween() const { return _hideGlowTween; }

    // Lights every spot's glow (a press on a carousel musician).
    void HighlightSpots();
    // Fades every spot's glow out (every release).
    void UnhighlightSpots();

    // Each member joins when it wakes and leaves when destroyed; leaving clears only its own seat.
    void SetCarousel(CharactersCarousel* carousel);
    void LeaveCarousel(const CharactersCarousel* carousel);
    void SetLocation(Location* location);
    void LeaveLocation(const Location* location);
    void SetController(DragNDropController* controller);
    void LeaveController(const DragNDropController* controller);
    void SetMiniGame(SpotMiniGame* game, Component* asComponent);
    void LeaveMiniGame(const SpotMiniGame* game);
    void AddSpot(DragNDropSpot* spot);
    void RemoveSpot(DragNDropSpot* spot);

private:
    Ref<CharactersCarousel> _carousel;
    Ref<Location> _location;
    Ref<DragNDropController> _controller;
    SpotMiniGame* _miniGame = nullptr;
    Ref<Component> _miniGameObject;  // the mini-game's component, so a destroyed one reads as none
    std::vector<DragNDropSpot*> _spots;
    TweenHandle _hideGlowTween;
};

// A component's hold on its scene's stage context: taken on first use (normally at Awake), kept for
// the component's life, so a frame only follows a pointer.
class StageLink {
public:
    StageContext& Of(const Component& owner);
    StageContext* Peek() const { return _context.get(); }

private:
    std::shared_ptr<StageContext> _context;
};

}  // namespace bs
