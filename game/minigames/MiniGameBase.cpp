/*
 * Opens and closes a mini-game panel over the stage and reports each end to the concrete game
 * through a hook. Waking registers the game with its stage, and opening stores the spot, quiets
 * the band and starts the panel tween, whose completion starts the hand guide and calls the
 * opening hook. Closing undoes this in the same pattern. IsActive flips when a transition begins
 * and the hooks run when it ends, so a game must expect up to half a second in which the two
 * disagree.
 */
#include "game/minigames/MiniGameBase.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/CharactersCarousel.h"
#include "game/stage/DragNDropSpot.h"
#include "game/stage/Location.h"
#include "game/stage/SceneSearch.h"

namespace bs {

MiniGameBase* MiniGameBase::Instance = nullptr;

// The cast gives null both when the stage has no mini-game and when its mini-game is not a
// MiniGameBase, so callers test the result. The node must belong to a stage, because the context
// is used unchecked.
MiniGameBase* MiniGameBase::Of(const Node* node) {
    return dynamic_cast<MiniGameBase*>(StageContext::Of(node)->MiniGame());
}

namespace {
constexpr float HAND_PULSE = 1.01f;
constexpr float HAND_PULSE_DURATION = 1.5f;
constexpr float HAND_SHRINK_DURATION = 0.25f;

// The collider that makes a spot a drop target: the first box on its node or below it.
BoxCollider2D* SpotCollider(DragNDropSpot* spot) { return spot->GetNode()->GetComponentInChildren<BoxCollider2D>(); }
}  // namespace

void MiniGameBase::Awake() {
    Instance = this;
    BecomeCurrent();
    Stage().SetMiniGame(this, this);
}

void MiniGameBase::OnDestroy() {
    // Another game may have woken and taken Instance before this one goes; clearing it without the
    // test would drop the newer one.
    if (Instance == this) Instance = nullptr;
    StopBeingCurrent();
    Stage().LeaveMiniGame(this);
}

void MiniGameBase::Start() {
    // Dispatched to the game's own closing. Never removed: it goes with the button.
    if (Button* back = _backBtn.Get()) {
        Ref<MiniGameBase> self(this);
        back->onClick.AddListener([self] {
            if (MiniGameBase* game = self.Get()) game->DeactivateMiniGame();
        });
    }
}

bool MiniGameBase::MiniGameShown() const {
    const Vector3 s = GetNode()->LocalScale();
    // While closing, IsActive is already false but x and y are still above zero, so the panel
    // counts as shown. The z scale is left out because a closed panel rests at (0, 0, 1).
    return IsActive || s.x != 0 || s.y != 0;
}

CharacterBase* MiniGameBase::OpeningCharacter() const {
    DragNDropSpot* spot = _spot.Get();
    return spot ? spot->Character() : nullptr;
}

void MiniGameBase::ActivateMiniGame(DragNDropSpot* spot) {
    // Stored first because OpeningCharacter reads it, both from here on and in the hook half a
    // second later.
    _spot = spot;
    CharacterBase* opener = spot ? spot->Character() : nullptr;
    if (opener) opener->MuteAudio(true);
    StageContext& stage = Stage();
    for (DragNDropSpot* s : stage.Spots()) {
        // The opener is muted already: ducking it again would be a second volume command in the frame.
        if (CharacterBase* c = s->Character(); c && c != opener) c->MuteAudio(false);
        if (BoxCollider2D* box = SpotCollider(s)) box->SetTrigger(true);
    }
    stage.Carousel()->HideCarousel(CAROUSEL_SLIDE_DURATION, EaseIn);
    stage.GetLocation()->ZoomIn(MiniGameActivationDuration, EaseIn);
    Vector2 size = _targetMiniGameSize;
    // The tween may outlive the panel, so the callback holds a Ref and does nothing once the game
    // is gone.
    Ref<MiniGameBase> self(this);
    Tweens::LocalScale(GetNode(), {size.x, size.y, 1}, MiniGameActivationDuration).SetEase(EaseIn).OnComplete([self] {
        if (MiniGameBase* game = self.Get()) game->OpeningComplete();
    });
    IsActive = true;
}

void MiniGameBase::OpeningComplete() {
    if (Image* hand = _handGuide.Get()) {
        Node* handNode = hand->GetNode();
        // The pulse loops without end, so its handle is kept: the first press or the end of the
        // closing has to kill it.
        _handGuideTween =
            Tweens::PunchLocalScale(handNode, handNode->LocalScale() * HAND_PULSE, HAND_PULSE_DURATION, 1, 1)
                .SetEase(Ease::InElastic)
                .SetLoops(-1, LoopType::Restart);
    }
    OnMiniGameActivated();
}

void MiniGameBase::DeactivateMiniGame() {
    StageContext& stage = Stage();
    for (DragNDropSpot* s : stage.Spots()) {
        if (CharacterBase* c = s->Character()) c->UnmuteAudio();
        if (BoxCollider2D* box = SpotCollider(s)) box->SetTrigger(false);
    }
    stage.Carousel()->ShowCarousel(CAROUSEL_SLIDE_DURATION, EaseOut);
    stage.GetLocation()->ZoomOut(MiniGameActivationDuration, EaseOut);
    Ref<MiniGameBase> self(this);
    Tweens::LocalScale(GetNode(), {0, 0, 1}, MiniGameActivationDuration).SetEase(EaseOut).OnComplete([self] {
        if (MiniGameBase* game = self.Get()) game->ClosingComplete();
    });
    IsActive = false;
    // The opener is found through _spot, so it must be sent back before the spot is cleared. By
    // now its audio has been restored in the loop above.
    if (CharacterBase* opener = OpeningCharacter()) opener->ForceBackToCarousel();
    _spot = nullptr;
}

void MiniGameBase::ClosingComplete() {
    OnMiniGameDeactivated();
    if (_handGuideTween.IsActive()) _handGuideTween.Kill(false);
}

// Killing the pulse makes the IsActive test on its handle fail, so later presses do not start the
// shrink again.
void MiniGameBase::LateUpdate() {
    // A press anywhere counts, the one on the back button included; one before the pulse has not.
    if (IsActive && Input::GetMouseButtonDown(0) && _handGuideTween.IsActive() && _handGuide) DismissHandGuide();
}

void MiniGameBase::DismissHandGuide() {
    // The pulse and the shrink both write the hand's scale, so the pulse has to stop before the
    // shrink starts.
    _handGuideTween.Kill(false);
    Node* handNode = _handGuide->GetNode();
    Ref<Node> handRef(handNode);
    Tweens::LocalScale(handNode, {0, 0, 0}, HAND_SHRINK_DURATION).OnComplete([handRef] {
        if (Node* h = handRef.Get()) h->SetActive(false);
    });
}

std::string MiniGameBase::Problem(const std::string& what) const {
    return "mini-game '" + GetNode()->Name() + "' " + what;
}

void MiniGameBase::CheckSceneData(std::vector<std::string>& problems) const {
    const Node* panel = GetNode();
    if (!_backBtn)
        problems.push_back(Problem("has no back button"));
    else if (!_backBtn->GetNode()->IsChildOf(panel))
        problems.push_back(Problem("has its back button '" + _backBtn->GetNode()->Name() + "' outside its panel"));
    Vector3 s = panel->LocalScale();
    if (s.x != 0 || s.y != 0)
        problems.push_back(Problem("must start closed: its panel's scale is (" + std::to_string(s.x) + ", " +
                                   std::to_string(s.y) + "), not (0, 0)"));
    if (_targetMiniGameSize.x == 0 || _targetMiniGameSize.y == 0)
        problems.push_back(Problem("would open to zero size"));
    std::vector<MiniGameBase*> games;
    SceneComponents<MiniGameBase>(panel, games);
    // Every game in the scene runs this check; only the first one found reports, so three games
    // give one message instead of three.
    if (games.size() > 1 && games.front() == this)
        problems.push_back(
            Problem("is one of " + std::to_string(games.size()) + " mini-games in the scene; a stage holds one"));
    std::vector<CharactersCarousel*> carousels;
    SceneComponents<CharactersCarousel>(panel, carousels);
    std::vector<Location*> locations;
    SceneComponents<Location>(panel, locations);
    if (carousels.empty() || locations.empty())
        problems.push_back(Problem("is in a scene without a characters carousel and a location to open over"));
}

}  // namespace bs
