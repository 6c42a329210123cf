#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/stage/StageContext.h"

namespace bs {

class AudioClip;
class CharacterBase;

// The stage picture. At scene start it hands every character its instrument loop and starts all
// loops in the same frame (which keeps the band in step); it zooms in and out for the mini-games.
class Location : public Component {
public:
    // The stage this component belongs to (its scene's), taken when it wakes.
    StageContext& Stage() const { return _stage.Of(*this); }

    static Location* Instance;

    Vector2 TargetAnchor() const { return _targetAnchor; }
    Vector3 TargetScale() const { return _targetScale; }
    const std::vector<Ref<CharacterBase>>& Characters() const { return _characters; }

    void ZoomIn(float duration, Ease ease);
    void ZoomOut(float duration, Ease ease);

    void Awake() override;
    void OnDestroy() override;
    void CheckSceneData(std::vector<std::string>& problems) const override;
    static void Describe(ComponentTypeBuilder<Location>& t);

private:
    Vector2 _targetAnchor{-692, -447};
    Vector3 _targetScale{1.8f, 1.8f, 1.8f};
    std::vector<Ref<CharacterBase>> _characters;
    std::vector<std::shared_ptr<const AudioClip>> _audioClips;
    Node* _rT = nullptr;
    mutable StageLink _stage;
};

}  // namespace bs
