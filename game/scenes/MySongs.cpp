/*
 * Shows the recorded songs in a row of slots and acts on a tap according to _action. SongSlot::Tap
 * passes its index up to the row, whose Tap plays, deletes, saves or shares the entry of _songs at
 * that index. PlaySong sets _playing and the static Playing together once it has a valid voice,
 * and StopSong clears both. s_rows holds the woken rows, so a delete in one also refreshes the
 * others that are active.
 */
#include "game/scenes/MySongs.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLoader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/io/AtomicFile.h"
#include "engine/platform/SongShare.h"
#include "engine/render/Bitmap.h"
#include "engine/ui/Image.h"
#include "game/scenes/MainMenuSFX.h"

namespace bs {

MySongs* MySongs::Playing = nullptr;
std::vector<MySongs*> MySongs::s_rows;

namespace {
constexpr Color PLAYING_TINT{1, 0.9f, 0.4f, 1};
constexpr Color IDLE_TINT{1, 1, 1, 1};

Mixer& TheMixer() { return Engine::Current().Service<AudioSystem>().GetMixer(); }

// Null when the recording carries no picture or its PNG does not decode; Refresh then gives the
// slot a null sprite but still shows it.
std::shared_ptr<const Sprite> Picture(const SongEntry& song) {
    if (song.tags.picture.empty()) return nullptr;
    auto image = Bitmap::LoadPngFromMemory(song.tags.picture, song.path);
    if (!image) return nullptr;
    return Sprite::FromPixels("recordings/" + song.fileName, image->Width(), image->Height(),
                              std::move(image->Pixels()));
}
}  // namespace

void MySongs::Describe(ComponentTypeBuilder<MySongs>& t) {
    t.Field("_slots", &MySongs::_slots)
        .Field("_columns", &MySongs::_columns)
        .Field("_action", &MySongs::_action)
        .Field("_choices", &MySongs::_choices);
    t.Method("DeleteAll", &MySongs::DeleteAll)
        .Method("Refresh", &MySongs::Refresh)
        .Method("ChooseDelete", &MySongs::ChooseDelete)
        .Method("ChooseSave", &MySongs::ChooseSave)
        .Method("ChooseShare", &MySongs::ChooseShare);
}

void SongSlot::Describe(ComponentTypeBuilder<SongSlot>& t) {
    t.Field("_index", &SongSlot::_index).Method("Tap", &SongSlot::Tap);
}

void SongSlot::Tap() {
    // The search starts at the parent and ends at the nearest row above; without one the tap does
    // nothing.
    for (Node* n = GetNode()->Parent(); n; n = n->Parent())
        if (auto* row = n->GetComponent<MySongs>()) return row->Tap(_index);
}

void MySongs::Awake() { s_rows.push_back(this); }

void MySongs::RefreshAll() {
    for (MySongs* row : s_rows)
        if (row->GetNode()->ActiveInHierarchy()) row->Refresh();
}

void MySongs::OnEnable() {
    Refresh();
    if (_choices.size() == 3) {
        // Saving and sharing are the page's: elsewhere a tap deletes, and no choice is offered.
        if (Node* del = _choices[0].Get()) del->SetActive(SongShare::Available());
        if (Node* save = _choices[1].Get()) save->SetActive(SongShare::Available());
        if (Node* share = _choices[2].Get()) share->SetActive(SongShare::CanShareFiles());
        Choose(_action);
    }
}

void MySongs::Choose(Action action) {
    _action = action;
    // Choice i stands for action i + 1, since Play, which is 0, has no choice: Save is 2, so it
    // makes _choices[1] solid.
    for (size_t i = 0; i < _choices.size(); ++i)
        if (Node* n = _choices[i].Get())
            if (auto* image = n->GetComponent<Image>())
                image->SetTint(int(i) + 1 == int(action) ? Color{1, 1, 1, 1} : Color{1, 1, 1, 0.45f});
    // The crosses on the pictures say a tap deletes.
    for (auto& slot : _slots)
        if (Node* n = slot.Get())
            if (Node* cross = n->FindChild("Cross")) cross->SetActive(action == Action::Delete);
}

void MySongs::OnDisable() { StopSong(); }

// A destroyed row must leave neither Playing nor s_rows pointing at it.
void MySongs::OnDestroy() {
    StopSong();
    std::erase(s_rows, this);
}

void MySongs::Refresh() {
    // _playing indexes the old list, so the song stops before _songs is replaced.
    StopSong();
    _songs = SongLibrary::List();
    // Without songs the row shows nothing at all, not even its backdrop.
    if (auto* backdrop = GetComponent<Image>()) backdrop->SetEnabled(!_songs.empty());
    // The authored slots are evenly spaced; the ones shown sit together in the middle, the backdrop
    // just around them.
    if (_slotStep == 0 && _slots.size() >= 2 && _slots[0] && _slots[1]) {
        // Measured once, before the code below first changes the layout; a later reading would
        // take the narrowed width for the authored one.
        _slotStep = _slots[1]->AnchoredPosition().x - _slots[0]->AnchoredPosition().x;
        _rowWidth = GetNode()->SizeDelta().x;
    }
    const size_t shownCount = std::min(_songs.size(), _slots.size());
    const size_t columns = _columns > 0 ? std::min(size_t(_columns), _slots.size()) : _slots.size();
    if (_slotStep != 0) {
        // With 5 columns, 2 songs and a step of 100, the row narrows by 300; from 5 songs on it
        // keeps its full width.
        const float unused = float(columns - std::min(shownCount, columns)) * _slotStep;
        GetNode()->SetSizeDelta({_rowWidth - unused, GetNode()->SizeDelta().y});
    }
    for (size_t i = 0; i < _slots.size(); ++i) {
        Node* slot = _slots[i].Get();
        if (!slot) continue;
        const bool shown = i < shownCount;
        slot->SetActive(shown);
        if (!shown) continue;
        if (_slotStep != 0) {
            // inRow counts the songs in this slot's own row. With 4 columns and 6 songs, slot 5 is
            // in the second row, which holds 6 - 4 = 2 songs, so x is 1 - 0.5, half a step from
            // the middle.
            const size_t inRow = std::min(columns, shownCount - i / columns * columns);
            const float x = (float(i % columns) - float(inRow - 1) / 2) * _slotStep;
            slot->SetAnchoredPosition({x, slot->AnchoredPosition().y});
        }
        if (auto* image = slot->GetComponent<Image>()) {
            image->sprite = Picture(_songs[i]);
            image->SetTint(IDLE_TINT);
        }
    }
}

void MySongs::Tap(int slot) {
    if (slot < 0 || size_t(slot) >= _songs.size()) return;
    const SongEntry& song = _songs[size_t(slot)];
    switch (_action) {
        case Action::Play:
            break;
        case Action::Delete:
            if (!SongLibrary::Delete(song.fileName))
                Log::Warning("recordings: " + song.fileName + " could not be deleted");
            // This row's refresh replaces _songs, which song refers into, so nothing may use song
            // afterwards.
            RefreshAll();
            return;
        case Action::Save:
            SongShare::Save(song.path, song.tags.stage + " " + song.fileName);
            return;
        case Action::Share:
            SongShare::Share(song.path, song.tags.stage + " " + song.fileName, "My song on " + song.tags.stage);
            return;
    }
    // Read before StopSong, which resets _playing to -1; otherwise a second tap would start the
    // song again.
    const bool same = _playing == slot;
    StopSong();
    if (!same) PlaySong(slot);
}

void MySongs::DeleteAll() {
    StopSong();
    SongLibrary::DeleteAll();
    RefreshAll();
}

void MySongs::PlaySong(int slot) {
    const SongEntry& song = _songs[size_t(slot)];
    // Reading and decoding come before the other sounds are stopped, so a file that fails leaves
    // the menu's sound and another row's song running.
    auto bytes = ReadWholeFile(song.path, SongLibrary::MAX_SONG_BYTES);
    if (!bytes) {
        Log::Warning("recordings: cannot play " + bytes.error().message);
        return;
    }
    auto clip = DecodeClip(AsBytes(*bytes), song.path);
    if (!clip) {
        Log::Warning("recordings: cannot play " + clip.error().message);
        return;
    }
    // The menu's own sounds wait while the song plays.
    if (MainMenuSFX* sfx = MainMenuSFX::Of(GetNode()); sfx && sfx->Source()) sfx->Source()->Stop();
    // The other row's StopSong clears Playing, so it has to run before this row claims it below.
    if (Playing && Playing != this) Playing->StopSong();
    _voice = TheMixer().Play(*clip);
    if (!_voice.Valid()) return;
    _playing = slot;
    Playing = this;
    if (Node* n = _slots[size_t(slot)].Get())
        if (auto* image = n->GetComponent<Image>()) image->SetTint(PLAYING_TINT);
}

void MySongs::StopSong() {
    if (_playing < 0) return;
    TheMixer().Stop(_voice);
    if (size_t(_playing) < _slots.size())
        if (Node* n = _slots[size_t(_playing)].Get())
            if (auto* image = n->GetComponent<Image>()) image->SetTint(IDLE_TINT);
    _playing = -1;
    _voice = {};
    if (Playing == this) Playing = nullptr;
}

void MySongs::Update() {
    // A song that ends by itself is noticed here, which restores the slot's tint and lets the
    // menu's sounds play again.
    if (_playing >= 0 && !TheMixer().IsPlaying(_voice)) StopSong();
}

}  // namespace bs
