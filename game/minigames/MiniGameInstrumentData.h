#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/io/TextAsset.h"
#include "game/minigames/NoteInfo.h"

namespace bs {

// An instrument's notes for the notes and bubbles games: a data asset ("<Name>.instrument.json").
struct MiniGameInstrumentData {
    static constexpr const char* EXTENSION = ".instrument.json";

    TextAssetPtr PrimaryTrackMidiReference;  // the melody as a MIDI file, carried with the data
    ClipPtr PrimaryTrack;                    // the whole melody as one clip, carried with the data
    std::vector<ClipPtr> NotesTracks;        // one clip per note, index-aligned with Notes
    std::vector<bs::NoteInfo> Notes;         // in playing order

    const std::string& AssetPath() const { return _assetPath; }
    void SetAssetPath(std::string path) { _assetPath = std::move(path); }

    static void Describe(FieldListBuilder<MiniGameInstrumentData, MiniGameInstrumentData>& t) {
        t.Field("PrimaryTrackMidiReference", &MiniGameInstrumentData::PrimaryTrackMidiReference)
            .Field("PrimaryTrack", &MiniGameInstrumentData::PrimaryTrack)
            .Field("NotesTracks", &MiniGameInstrumentData::NotesTracks)
            .Field("Notes", &MiniGameInstrumentData::Notes);
    }

private:
    std::string _assetPath;
};

using InstrumentDataPtr = std::shared_ptr<const MiniGameInstrumentData>;

}  // namespace bs
