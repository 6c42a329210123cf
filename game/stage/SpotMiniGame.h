#pragma once

namespace bs {

class DragNDropSpot;

// The mini-game a spot opens, as the stage sees it. The mini-game framework (game/minigames) builds on
// the stage's characters, spots, carousel and location, so the stage knows the running game only
// through this: MiniGameBase is the one implementation. Each stage reaches its own scene's game
// through its StageContext; the statics below name the most recently woken game (from its Awake to
// its OnDestroy, the same span as MiniGameBase::Instance), for the player's tools.
class SpotMiniGame {
public:
    // The most recently woken mini-game, or null.
    static SpotMiniGame* Current() { return s_current; }
    // Whether a mini-game is open over the stage (the stage's pointer and carousel then wait).
    static bool AnyOpen() { return s_current && s_current->MiniGameOpen(); }
    // Whether its panel is on screen: open, opening or still closing.
    static bool AnyShown() { return s_current && s_current->MiniGameShown(); }

    virtual bool MiniGameOpen() const = 0;
    virtual bool MiniGameShown() const = 0;
    // Opens the game for the spot that has just received a character.
    virtual void ActivateMiniGame(DragNDropSpot* spot) = 0;

protected:
    SpotMiniGame() = default;
    SpotMiniGame(const SpotMiniGame&) = default;
    SpotMiniGame& operator=(const SpotMiniGame&) = default;
    virtual ~SpotMiniGame() = default;

    void BecomeCurrent() { s_current = this; }
    void StopBeingCurrent() {
        if (s_current == this) s_current = nullptr;
    }

private:
    inline static SpotMiniGame* s_current = nullptr;
};

}  // namespace bs
