#pragma once
#include <string>
#include <vector>

#include "engine/audio/SongLibrary.h"
#include "engine/audio/VoiceHandle.h"
#include "engine/core/Component.h"
#include "engine/core/EnumRange.h"

namespace bs {

// "My songs": the songs the child recorded on the stages, as a row of their pictures, newest first (one
// slot node per picture, authored; the row's own node hides when there are none). In play mode a tap
// plays that song (the menu's own sounds wait meanwhile) and a second tap stops it. In the grown-ups'
// panel a tap deletes it, or (in a page, after choosing so) saves it as a file or shares it through the
// system's share sheet. Both rows read the recordings folder again whenever they show.
class MySongs : public Component {
public:
    static MySongs* Playing;  // the row whose song plays, if any

    enum class Action : int { Play = 0, Delete = 1, Save = 2, Share = 3 };

    void Tap(int slot);
    void DeleteAll();
    void ChooseDelete() { Choose(Action::Delete); }
    void ChooseSave() { Choose(Action::Save); }
    void ChooseShare() { Choose(Action::Share); }
    Action CurrentAction() const { return _action; }
    void Refresh();
    bool IsPlaying() const { return _playing >= 0; }
    // The slot playing (-1 when none) and the songs shown.
    int PlayingSlot() const { return _playing; }
    const std::vector<SongEntry>& Songs() const { return _songs; }

    // Every row that shows reads the folder again (after a delete).
    static void RefreshAll();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(ComponentTypeBuilder<MySongs>& t);

private:
    void StopSong();
    void PlaySong(int slot);
    void Choose(Action action);

    std::vector<Ref<Node>> _slots;
    int _columns = 0;  // slots a row holds (0: all in one); the authored slots fill rows left to right
    Action _action = Action::Play;
    // The grown-ups' choice of what a tap does: Delete, Save, Share (the last two shown in a page only,
    // Share only where the browser shares files).
    std::vector<Ref<Node>> _choices;
    std::vector<SongEntry> _songs;
    static std::vector<MySongs*> s_rows;
    float _slotStep = 0;  // from the authored layout, read once
    float _rowWidth = 0;
    VoiceHandle _voice{};
    int _playing = -1;
};

constexpr EnumRange FieldRange(MySongs::Action) { return {0, 3}; }

// One picture of a MySongs row: the button on it calls Tap, which hands its place to the row.
class SongSlot : public Component {
public:
    void Tap();
    static void Describe(ComponentTypeBuilder<SongSlot>& t);

private:
    int _index = 0;
};

}  // namespace bs
