#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/stage/SpotMiniGame.h"
#include "game/stage/StageContext.h"

namespace bs {

class Button;
class CharacterBase;
class DragNDropSpot;
class Image;

// The scene's mini-game: a panel over the stage that stays at zero scale until a character lands on a
// spot that triggers it. It owns the common opening and closing (band ducked, spots made triggers,
// carousel hidden, location zoomed, panel grown, hand guide, back button, and the reverse, which sends
// the opener back to the carousel); each game adds its work in the two hooks, which run when the
// panel's opening and closing tweens complete.
class MiniGameBase : public Component, public SpotMiniGame {
public:
    static MiniGameBase* Instance;
    // The mini-game of the stage the node is on (its scene's), or null: what the game's pieces read.
    static MiniGameBase* Of(const Node* node);
    static constexpr float MiniGameActivationDuration = 0.5f;  // panel scale and location zoom, both ways
    static constexpr float CAROUSEL_SLIDE_DURATION = 0.25f;
    static constexpr float BAND_VOLUME = 0.05f;  // what the placed characters play at while a game is open

    // --- fields, in declared order ---
    bool IsActive = false;
    Vector2 TargetCamPos{2.85f, 3};  // carried for scenes; nothing reads it
    Ease EaseIn = Ease::InCubic;
    Ease EaseOut = Ease::OutCubic;

    Vector2 TargetMiniGameSize() const { return _targetMiniGameSize; }
    Button* BackButton() const { return _backBtn.Get(); }
    Image* HandGuide() const { return _handGuide.Get(); }
    const TweenHandle& HandGuideTween() const { return _handGuideTween; }
    // The spot whose character opened the running game; null while closed.
    DragNDropSpot* Spot() const { return _spot.Get(); }

    bool MiniGameOpen() const override { return IsActive; }
    // Open, or its panel not yet shrunk to nothing.
    bool MiniGameShown() const override;
    // Opens the game for the spot that has just received a character.
    void ActivateMiniGame(DragNDropSpot* spot) override;
    // Closes it (the back button, or a game that ends by itself).
    virtual void DeactivateMiniGame();

    // The stage this game opens over (its scene's), taken when it wakes.
    StageContext& Stage() const { return _stage.Of(*this); }

    void Awake() override;
    // The start-up step: hooks the back button. Games that override it run this first.
    void Start() override;
    // Dismisses the hand guide on the first press while open.
    void LateUpdate() override;
    void OnDestroy() override;
    void CheckSceneData(std::vector<std::string>& problems) const override;

    // The base's authored fields and state, for every game's registration (MiniGameDescribe.h).
    template <class T>
    static void DescribeBase(ComponentTypeBuilder<T>& t);
    static void Describe(ComponentTypeBuilder<MiniGameBase>& t);

protected:
    // Runs when the panel has grown (after the hand guide starts pulsing).
    virtual void OnMiniGameActivated() {}
    // Runs when the panel has shrunk (before the hand guide's pulse is stopped).
    virtual void OnMiniGameDeactivated() {}

    // The character on the opening spot, or null.
    CharacterBase* OpeningCharacter() const;
    // The game's own scene-data problems ("mini-game 'Panel': ..."), for the games' checks.
    std::string Problem(const std::string& what) const;

    Vector2 _targetMiniGameSize{1.05f, 1.25f};
    Ref<Button> _backBtn;
    Ref<Image> _handGuide;
    Ref<DragNDropSpot> _spot;
    TweenHandle _handGuideTween;
    mutable StageLink _stage;

private:
    void OpeningComplete();
    void ClosingComplete();
    void DismissHandGuide();
};

inline bool MiniGameIsActive() { return MiniGameBase::Instance && MiniGameBase::Instance->IsActive; }

}  // namespace bs
