#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/stage/StageContext.h"

namespace bs {

class Image;

// The stage's big red record button. One tap records the band as it is heard (the mixer's output, every
// musician placed or moved meanwhile included) for `_seconds`, two passes of the band's loop; the ring of
// dots around it fills over that time, and a second tap stops early. The song is kept either way
// (SongRecorder). The button hides while the stage's mini-game shows, and a recording running when the
// game opens, or when the stage is left, ends there and is kept.
class RecordButton : public Component {
public:
    static constexpr float DEFAULT_SECONDS = 16;  // two passes of the 8 s loop

    void Toggle();
    bool Recording() const;
    bool Hidden() const { return _hidden; }
    // Dots of the ring lit now.
    int LitDots() const { return _lit; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(ComponentTypeBuilder<RecordButton>& t);

private:
    void ApplyHidden(bool hide);
    void ShowProgress();

    std::string _stage;
    StageLink _stageLink;  // its scene's stage, for the mini-game it hides under
    float _seconds = DEFAULT_SECONDS;
    Ref<Node> _ring;
    Ref<Node> _stopMark;
    bool _hidden = false;
    bool _mine = false;  // the running recording was started here
    int _lit = -1;
};

}  // namespace bs
