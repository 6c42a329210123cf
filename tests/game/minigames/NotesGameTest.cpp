// The notes game on the NewYork stage, played to its end by tapping as a child does.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "game/minigames/FirstMiniGame.h"
#include "game/minigames/InstrumentTable.h"
#include "game/minigames/MiniGameNote.h"
#include "tests/game/minigames/MiniGameSceneFixture.h"
#include "tests/support/FieldSetter.h"

namespace bs {
namespace {

class NotesGameTest : public test::MiniGameSceneFixture {
protected:
    // A fatal check inside LoadStage returns from that helper but not from here. If it left the
    // game null, the cast yields null too and the check below stops the test.
    void SetUp() override {
        LoadStage("NewYork");
        notes = dynamic_cast<FirstMiniGame*>(game);
        ASSERT_NE(notes, nullptr);
    }
    // The tests match these to the melody by index, so they rely on the notes being found under
    // the root in the order of the melody's entries.
    std::vector<MiniGameNote*> Notes() const {
        std::vector<MiniGameNote*> out;
        notes->NotesRoot()->GetComponentsInChildren<MiniGameNote>(out);
        return out;
    }
    const MiniGameInstrumentData& Melody(CharacterType type) const {
        auto data = Resources::Load<MiniGameInstrumentData>(std::string("minigames/instruments/") +
                                                            std::string(CharacterTypeName(type)) + ".instrument.json");
        EXPECT_TRUE(data);
        return *data;
    }
    // Presses on a point away from the notes' own positions, since a tap need not hit a note. It
    // takes two steps, one for the press and one for the release, so the game moves on meanwhile.
    void ReleaseAnywhere() { Tap(ScreenOfWorld({4.5f, -2.0f})); }
    FirstMiniGame* notes = nullptr;
};

// Plays the whole melody: step until the scrolling stops, check which notes wait, tap, and repeat
// until the game closes itself. Notes are tracked by their index in the melody throughout.
TEST_F(NotesGameTest, MelodyFallsInOrderStopsAtTheLineAndEachTapSoundsTheWaitingNotesUntilTheLastClosesTheGame) {
    // The clarinet's line ends on two notes struck together.
    CharacterBase* opener = Musician(CharacterType::YellowKlarnet);
    const MiniGameInstrumentData& melody = Melody(CharacterType::YellowKlarnet);
    ASSERT_GE(melody.Notes.size(), 8u);
    OpenWith(opener);
    StepSeconds(0.5f);
    std::vector<MiniGameNote*> laid = Notes();
    ASSERT_EQ(laid.size(), melody.Notes.size());

    // Laid out across by pitch and up by time, scaled against the open panel.
    int lowest = 1000;
    // The lowest pitch sits at x = -320 and each note number above it adds 30, so a note 7 higher
    // is at -110. Height is 500 units per second: a note at 1.5 s starts at 750.
    for (const auto& n : melody.Notes) lowest = std::min(lowest, n.NoteNumber);
    for (size_t j = 0; j < laid.size(); ++j) {
        Node* n = laid[j]->GetNode();
        EXPECT_FLOAT_EQ(n->AnchoredPosition().x, float(melody.Notes[j].NoteNumber - lowest) * 30 - 320);
        EXPECT_FLOAT_EQ(n->AnchoredPosition().y, melody.Notes[j].Time * 500);
        EXPECT_NEAR(n->LocalScale().x, 0.95f, 1e-6);
        EXPECT_NEAR(n->LocalScale().y, 0.75f, 1e-6);
        // Just the final entry carries the flag, even when another note shares its onset.
        EXPECT_EQ(laid[j]->IsLast, j + 1 == laid.size());
        EXPECT_LT(n->GetComponent<Image>()->GetColor().a, 1.0f) << "half transparent until it arrives";
    }

    // An early tap, before any note has come down to the line, does nothing.
    ASSERT_TRUE(notes->IsMoving());
    ReleaseAnywhere();
    for (MiniGameNote* n : laid) EXPECT_FALSE(n->IsPaused() || n->PunchScaleTween().IsActive());
    EXPECT_TRUE(notes->IsMoving());

    const float line = game->GetNode()->Position().y + MiniGameNote::PLAY_LINE_ABOVE_GAME;
    std::vector<size_t> soundedOrder;
    std::vector<bool> sounded(laid.size(), false);
    int taps = 0;
    // The guard bounds a game that never finishes; the check after the loop then reports it as
    // still open.
    for (int guard = 0; game->IsActive && guard < 3000; ++guard) {
        Step();
        // Records each note the first time it is seen played. Notes that sound in the same step
        // are added in index order.
        for (size_t j = 0; j < laid.size(); ++j)
            if (!sounded[j] && laid[j]->IsPlayed()) {
                sounded[j] = true;
                soundedOrder.push_back(j);
                EXPECT_TRUE(laid[j]->Audio()->Clip() == melody.NotesTracks[j]);
            }
        if (notes->IsMoving() || !game->IsActive) continue;
        // Stopped: the notes waiting are the earliest not yet released, all of one onset, opaque and
        // above the line.
        std::vector<size_t> waiting;
        // A tapped note must have sounded before the next stop. If it had not, it would be listed
        // here and fail the equal-time check.
        for (size_t j = 0; j < laid.size(); ++j)
            if (laid[j]->IsPaused() && !laid[j]->IsPlayed()) waiting.push_back(j);
        ASSERT_FALSE(waiting.empty());
        for (size_t j : waiting) {
            EXPECT_EQ(melody.Notes[j].Time, melody.Notes[waiting[0]].Time);
            EXPECT_EQ(laid[j]->GetComponent<Image>()->GetColor().a, 1.0f);
            EXPECT_GT(laid[j]->GetNode()->Position().y, line) << "a note sounds only after its tap";
        }
        // A note not paused must belong to a later onset. Notes tapped earlier therefore have to
        // keep reporting paused after they have sounded.
        for (size_t j = 0; j < laid.size(); ++j) {
            if (!laid[j]->IsPaused()) {
                EXPECT_GT(melody.Notes[j].Time, melody.Notes[waiting[0]].Time);
            }
        }
        ReleaseAnywhere();
        ++taps;
        for (size_t j : waiting) EXPECT_TRUE(laid[j]->PunchScaleTween().IsActive()) << "every waiting note answers";
        EXPECT_TRUE(notes->IsMoving());
    }
    EXPECT_FALSE(game->IsActive) << "the last note's fall closes the game";
    std::vector<float> onsets;
    for (const auto& n : melody.Notes) onsets.push_back(n.Time);
    std::sort(onsets.begin(), onsets.end());
    // Sorting first matters because unique merges neighbours only. Onsets 0, 0.5 and 0.5 leave two
    // values, so two taps.
    EXPECT_EQ(taps, int(std::unique(onsets.begin(), onsets.end()) - onsets.begin())) << "one tap per onset";
    ASSERT_EQ(soundedOrder.size(), laid.size());
    for (size_t k = 1; k < soundedOrder.size(); ++k)
        EXPECT_LE(melody.Notes[soundedOrder[k - 1]].Time, melody.Notes[soundedOrder[k]].Time);
    EXPECT_EQ(opener->Place(), CharacterPlace::InCarousel);
    StepSeconds(0.6f);
    EXPECT_EQ(notes->NotesRoot()->ChildCount(), 0u) << "the notes go when the panel has shrunk";
}

// Closing has two stages: the scrolling stops at the press, while the notes stay until the panel
// has finished shrinking.
TEST_F(NotesGameTest, BackButtonWhileNotesWaitFreezesThemAndTheyVanishWhenThePanelHasShrunk) {
    OpenWith(Musician(CharacterType::Trambon));
    StepSeconds(0.5f);
    // Runs until the first notes reach the line and stop the scrolling; the guard keeps a stop
    // that never comes from hanging the test.
    for (int guard = 0; notes->IsMoving() && guard < 600; ++guard) Step();
    ASSERT_FALSE(notes->IsMoving());
    notes->Continue();  // a bound control could do this; closing must stop the scrolling anyway
    TapBackButton();
    EXPECT_FALSE(notes->IsMoving());
    const float y = notes->NotesRoot()->AnchoredPosition().y;
    // Few enough steps that the panel is still shrinking, so the notes must still exist but not
    // have moved. The longer wait below passes the end of the closing.
    Step(10);
    EXPECT_EQ(notes->NotesRoot()->AnchoredPosition().y, y);
    EXPECT_GT(notes->NotesRoot()->ChildCount(), 0u);
    StepSeconds(0.5f);
    EXPECT_EQ(notes->NotesRoot()->ChildCount(), 0u);
}

// A missing melody is a warning, not an error: the game must still open, scroll and close by its
// button.
TEST_F(NotesGameTest, AnOpenerWithoutAMelodyOpensAnEmptyClosableGameWithOneWarning) {
    // A scene whose table lacks the Trambon.
    std::vector<test::FieldValue> types, datas;
    // Starting at 1 leaves out type 0, the Trambon. Both lists are filled in the same pass because
    // a type and its data are paired by index and the lengths must match.
    for (int t = 1; t < CHARACTER_TYPE_COUNT; ++t) {
        types.push_back(test::FieldValue(t));
        datas.push_back(test::FieldValue::Asset(Resources::Load<MiniGameInstrumentData>(
            "minigames/instruments/" + std::string(CharacterTypeName(CharacterType(t))) + ".instrument.json")));
    }
    // Swapped in before the opening, which is when the missing melody has to be noticed.
    test::SetField(*notes, "_instrumentsCharacterTypes", test::FieldValue(types));
    test::SetField(*notes, "_instrumentsDatas", test::FieldValue(datas));
    OpenWith(Musician(CharacterType::Trambon));
    StepSeconds(0.7f);
    EXPECT_EQ(notes->NotesRoot()->ChildCount(), 0u);
    EXPECT_TRUE(notes->IsMoving()) << "the empty root scrolls";
    // Counts just the warnings that name the Trambon, so unrelated ones do not disturb the result.
    int warnings = 0;
    for (const auto& e : log->Entries())
        if (e.level == LogLevel::Warning && e.message.find("Trambon") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    TapBackButton();
    EXPECT_FALSE(game->IsActive);
    StepSeconds(0.6f);
    for (const auto& e : log->Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;
}

// Checks the asset files without loading a stage. No fixture is constructed here, so the types and
// loaders have to be registered by hand before the first load.
TEST(NotesGameData, EveryInstrumentHasAMelodyInKeyInPlayingOrderWithAClipPerNoteThatFitsThePanel) {
    test::MiniGameSceneFixture::RegisterForData();
    for (int t = 0; t < CHARACTER_TYPE_COUNT; ++t) {
        const std::string name(CharacterTypeName(CharacterType(t)));
        SCOPED_TRACE(name);
        auto data = Resources::Load<MiniGameInstrumentData>("minigames/instruments/" + name + ".instrument.json");
        ASSERT_TRUE(data);
        const auto& notes = data->Notes;
        ASSERT_GE(notes.size(), 8u);
        // Clip j belongs to note j, so a shorter list would leave notes without sound; spare clips
        // at the end are allowed.
        ASSERT_GE(data->NotesTracks.size(), notes.size()) << "at least as many clips as notes";
        EXPECT_TRUE(data->PrimaryTrack && data->PrimaryTrackMidiReference);
        // Start values outside the range of real note numbers, so the first note replaces both.
        int lowest = 1000, highest = -1000;
        std::set<int> pitches;
        for (size_t j = 0; j < notes.size(); ++j) {
            const int n = notes[j].NoteNumber;
            lowest = std::min(lowest, n);
            highest = std::max(highest, n);
            pitches.insert(n);
            EXPECT_TRUE(song::IsInScale(n)) << n;
            if (j) {
                EXPECT_LE(notes[j - 1].Time, notes[j].Time) << "in playing order";
            }
            ASSERT_TRUE(data->NotesTracks[j]);
            EXPECT_GT(data->NotesTracks[j]->Length(), 0.2);
            double beat = notes[j].Time / song::SECONDS_PER_BEAT;
            // Position within the bar: with four beats to a bar, beat 6 gives 2. Notes on beats 0
            // and 2 must belong to the chord; the others need only be in the scale.
            double inBar = std::fmod(beat, song::BEATS_PER_BAR);
            if (std::abs(inBar) < 1e-6 || std::abs(inBar - 2) < 1e-6) {
                EXPECT_TRUE(song::IsChordTone(song::ChordAtBeat(beat), n)) << n << " on beat " << beat;
            }
        }
        EXPECT_GE(pitches.size(), 4u) << "a tune, not a strum";
        // The widest note sits (span * 30 - 320) across: inside the panel's 1400 units.
        EXPECT_LE((highest - lowest) * 30 - 320, 400);
        // Indexing the last two entries is covered by the size check above.
        EXPECT_EQ(notes.back().Time, notes[notes.size() - 2].Time) << "the line ends on two notes at once";
        // Compares times rather than positions, because max_element returns the first of equal
        // maxima and the last two notes tie.
        EXPECT_EQ(notes.back().Time,
                  std::max_element(notes.begin(), notes.end(), [](auto& a, auto& b) { return a.Time < b.Time; })->Time)
            << "the last entry is the last to fall";
    }
}

}  // namespace
}  // namespace bs
