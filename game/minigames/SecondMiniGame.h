#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/SceneTemplate.h"
#include "engine/physics/RaycastHit2D.h"
#include "game/minigames/MiniGameBase.h"
#include "game/minigames/MiniGameInstrumentData.h"
#include "game/stage/CharacterType.h"

namespace bs {

class Camera;

// The bubbles game: a press on an empty place of the panel makes a bubble that drifts off, slows
// down, bounces off the walls and the other bubbles and plays the opener's notes; a press on bubbles
// counts a hit on each of the first three under the finger, and the third hit pops a bubble. It
// never ends by itself.
class SecondMiniGame : public MiniGameBase {
public:
    static constexpr int HIT_CACHE_SIZE = 3;

    // The notes the game's bubbles play now (null before any choice).
    const MiniGameInstrumentData* CurrentInstrData() const { return _currentInstrData.get(); }
    Node* SoundsRoot() const { return _soundsRoot.Get(); }

    void ActivateMiniGame(DragNDropSpot* spot) override;
    void Awake() override;
    void Update() override;
    void CheckSceneData(std::vector<std::string>& problems) const override;
    static void Describe(ComponentTypeBuilder<SecondMiniGame>& t);

protected:
    void OnMiniGameActivated() override;
    void OnMiniGameDeactivated() override;

private:
    // Picks the opener's notes; without an entry the previous choice stays (and a warning says so).
    void ChooseInstrument(bool warn);
    void MakeBubble();
    // The press of this frame went to a UI control (a button, a toggle, a scroll view).
    static bool PressIsOnAControl();

    TemplatePtr _bubbleTemplate;
    Ref<Node> _soundsRoot;
    std::vector<CharacterType> _instrumentsCharacterTypes;
    std::vector<InstrumentDataPtr> _instrumentsDatas;
    InstrumentDataPtr _currentInstrData;
    std::array<RaycastHit2D, HIT_CACHE_SIZE> _raycastHitsCache{};
    int _bubbleLayer = -1;
    // The bubbles of an earlier opening whose closing was still under way when this one began.
    std::vector<Ref<Node>> _closingBubbles;
};

}  // namespace bs
