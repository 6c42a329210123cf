#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/SceneTemplate.h"
#include "game/minigames/MiniGameBase.h"
#include "game/minigames/MiniGameInstrumentData.h"
#include "game/stage/CharacterType.h"

namespace bs {

// The notes game: the opener's melody laid out as notes above a play line that scroll down, stop
// when a note comes near the line and go on when the player taps; each note sounds as it crosses
// the line, and the game closes by itself once the last note has fallen away.
class FirstMiniGame : public MiniGameBase {
public:
    static constexpr float SCROLL_SPEED = 500;    // UI units per second, and per second of onset time
    static constexpr float ROOT_START_Y = -250;   // the notes root's anchored y at each opening
    static constexpr float PITCH_STEP = 30;       // UI units across per note number
    static constexpr float LOWEST_NOTE_X = -320;  // where the melody's lowest note sits

    bool IsMoving() const { return _move; }
    void SetMoving(bool move) { _move = move; }
    Node* NotesRoot() const { return _notesRoot.Get(); }

    // For controls bound in a scene.
    void Pause() { _move = false; }
    void Continue() { _move = true; }

    void DeactivateMiniGame() override;
    void Update() override;
    void CheckSceneData(std::vector<std::string>& problems) const override;
    static void Describe(ComponentTypeBuilder<FirstMiniGame>& t);

protected:
    void OnMiniGameActivated() override;
    void OnMiniGameDeactivated() override;

private:
    void LayOut(const MiniGameInstrumentData& melody);

    TemplatePtr _noteTemplate;
    Ref<Node> _notesRoot;
    std::vector<CharacterType> _instrumentsCharacterTypes;
    std::vector<InstrumentDataPtr> _instrumentsDatas;
    bool _move = false;
};

}  // namespace bs
