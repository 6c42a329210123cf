#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/stage/StageContext.h"

namespace bs {

class CharacterBase;
class Image;

// A place on the stage where one character stands and plays; its channel sets the character's pan.
// A spot marked to trigger the mini-game opens it when a character has arrived on it.
class DragNDropSpot : public Component {
public:
    // Every live spot of every open stage, in registration order, for the player's tools and the
    // tests. The stage itself reads its own scene's list (StageContext::Spots), so a second scene's
    // spots never join the first one's glows or mini-game.
    static std::vector<DragNDropSpot*> Spots;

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

    // The stage this spot belongs to (its scene's), taken when it wakes.
    StageContext& Stage() const { return _stage.Of(*this); }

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
    mutable StageLink _stage;
};

}  // namespace bs
