#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace bs {

class CharacterBase;
class Image;

// A place on the stage where one character stands and plays; its channel sets the character's pan.
// A spot marked to trigger the mini-game opens it when a character has arrived on it.
class DragNDropSpot : public Component {
public:
    // Every live spot, in registration order. Lives for the whole process.
    static std::vector<DragNDropSpot*> Spots;
    // The most recently started glow-hiding tween, shared by all spots.
    static TweenHandle HideGlowTween;

    static constexpr float GLOW_DURATION = 0.11f;

    int Channel() const { return _channel; }
    CharacterBase* Character() const { return _character.Get(); }
    CharacterBase* GetCharacter() const { return _character.Get(); }
    Node* Spot() const { return _spot.Get(); }
    Image* Glow() const { return _glow.Get(); }
    bool TriggersMiniGame() const { return _triggersMiniGame; }

    // Who stands here (or none). Only the character moves write it.
    void SetCharacter(CharacterBase* character);
    // A character's move onto the spot has ended: it stands on the anchor and plays. A spot that
    // triggers the mini-game opens it now, on a finished move.
    void CharacterArrived();

    static void HighlightSpots();
    static void UnhighlightSpots();

    void Awake() override;
    void OnDestroy() override;
    void CheckSceneData(std::vector<std::string>& problems) const override;
    static void Describe(ComponentTypeBuilder<DragNDropSpot>& t);

private:
    int _channel = 0;
    Ref<Node> _spot;
    bool _triggersMiniGame = false;
    Ref<Image> _glow;
    Ref<CharacterBase> _character;
};

}  // namespace bs
