/*
 * Plays a melody by moving a single node: LayOut puts one copy of the note template per note under
 * _notesRoot, and Update slides that root down while _move is true, so the notes keep their
 * spacing. OnMiniGameActivated picks the melody by the opener's character type, and
 * OnMiniGameDeactivated removes the copies. SetMoving, Pause and Continue switch the same _move
 * flag from outside.
 */
#include "game/minigames/FirstMiniGame.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Resources.h"
#include "game/minigames/DestroyChildren.h"
#include "game/minigames/InstrumentTable.h"
#include "game/minigames/MiniGameDescribe.h"
#include "game/minigames/MiniGameNote.h"
#include "game/stage/CharacterBase.h"

namespace bs {

// The step is scaled by the frame time, so the speed does not depend on the frame rate: at 1/60 s
// the root sinks 500 / 60, about 8.3 units.
void FirstMiniGame::Update() {
    if (!_move) return;
    Node* root = _notesRoot.Get();
    Vector2 p = root->AnchoredPosition();
    root->SetAnchoredPosition({p.x, p.y - SCROLL_SPEED * Time::DeltaTime()});
}

void FirstMiniGame::DeactivateMiniGame() {
    MiniGameBase::DeactivateMiniGame();
    _move = false;
}

void FirstMiniGame::OnMiniGameActivated() {
    // Closed again during the opening: there is no opener left to play for.
    CharacterBase* opener = OpeningCharacter();
    if (!opener) return;
    InstrumentDataPtr melody = FindInstrumentData(_instrumentsCharacterTypes, _instrumentsDatas, opener->CharacterType);
    _move = true;
    // An earlier opening left the root wherever it had scrolled to, so it goes back to its start
    // before new notes are laid out.
    _notesRoot->SetAnchoredPosition3D({0, ROOT_START_Y, 0});
    if (!melody) {
        // Opens empty: the root scrolls until the back button closes the game.
        Log::Warning(NoInstrumentDataMessage("notes game '" + GetNode()->Name() + "'", opener->CharacterType));
        return;
    }
    LayOut(*melody);
}

void FirstMiniGame::LayOut(const MiniGameInstrumentData& melody) {
    const auto& notes = melody.Notes;
    // An empty list has no lowest note: min_element would return end(), which must not be
    // dereferenced below.
    if (notes.empty()) return;
    if (melody.NotesTracks.size() < notes.size())
        Log::Warning("notes game '" + GetNode()->Name() + "': " + melody.AssetPath() + " has " +
                     std::to_string(notes.size()) + " notes but " + std::to_string(melody.NotesTracks.size()) +
                     " note clips; the notes without one stay silent");
    int lowest = std::min_element(notes.begin(), notes.end(), [](const NoteInfo& a, const NoteInfo& b) {
                     return a.NoteNumber < b.NoteNumber;
                 })->NoteNumber;
    const Vector2 size = TargetMiniGameSize();
    for (size_t j = 0; j < notes.size(); ++j) {
        Node* copy = bs::Instantiate(*_noteTemplate, _notesRoot.Get());
        if (!copy) continue;
        copy->SetActive(true);
        if (AudioSource* audio = copy->GetComponent<AudioSource>())
            audio->SetClip(j < melody.NotesTracks.size() ? melody.NotesTracks[j] : nullptr);
        // With a lowest note of 60, note 64 at 1.5 s sits at x = 4 * 30 - 320 = -200 and y = 1.5 *
        // 500 = 750. Since y uses the scroll speed, an unscaled root brings each note down to
        // ROOT_START_Y after exactly its own Time of scrolling.
        copy->SetAnchoredPosition3D(
            {float(notes[j].NoteNumber - lowest) * PITCH_STEP + LOWEST_NOTE_X, notes[j].Time * SCROLL_SPEED, 0});
        // Mirrors the panel's target size around 1: a size of 0.8 gives notes a scale of 1.2, and
        // a size of 1 leaves them at 1.
        copy->SetLocalScale({2 - size.x, 2 - size.y, 0});
        if (MiniGameNote* note = copy->GetComponent<MiniGameNote>()) {
            note->NoteInfo = notes[j];
            note->IsLast = j + 1 == notes.size();
        }
    }
}

void FirstMiniGame::OnMiniGameDeactivated() { DestroyChildren(_notesRoot.Get(), nullptr, DestroyTime::EndOfFrame); }

void FirstMiniGame::CheckSceneData(std::vector<std::string>& problems) const {
    MiniGameBase::CheckSceneData(problems);
    if (!_noteTemplate) problems.push_back(Problem("has no note template"));
    // The two root checks are chained because the second one reads the root's parents and name,
    // which needs a root.
    if (!_notesRoot)
        problems.push_back(Problem("has no notes root"));
    else if (!_notesRoot->IsChildOf(GetNode()))
        problems.push_back(Problem("has its notes root '" + _notesRoot->Name() + "' outside its panel"));
    CheckInstrumentTable(Problem("(notes)"), _instrumentsCharacterTypes, _instrumentsDatas, problems);
}

void FirstMiniGame::Describe(ComponentTypeBuilder<FirstMiniGame>& t) {
    DescribeBase(t);
    t.Field("_noteTemplate", &FirstMiniGame::_noteTemplate)
        .Field("_notesRoot", &FirstMiniGame::_notesRoot)
        .Field("_instrumentsCharacterTypes", &FirstMiniGame::_instrumentsCharacterTypes)
        .Field("_instrumentsDatas", &FirstMiniGame::_instrumentsDatas)
        .State("_move", &FirstMiniGame::_move)
        .Method("Pause", &FirstMiniGame::Pause)
        .Method("Continue", &FirstMiniGame::Continue);
}

}  // namespace bs
