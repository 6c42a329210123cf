// Checks the band's generated sound as the game will load it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/content/Instruments.h"
#include "engine/content/Melody.h"
#include "engine/content/Midi.h"
#include "engine/content/Song.h"
#include "engine/content/WavFile.h"
#include "tests/engine/content/AudioMeasure.h"
#include "tests/engine/content/GeneratedAssets.h"
#include "tools/audio/AnimalSounds.h"
#include "tools/audio/OneShotLevel.h"

namespace bs::content {
namespace {

using namespace bs::content::testing;
namespace fs = std::filesystem;

// Amplitude for -12 dB relative to full scale: 10^(-12/20) = 0.2512.
constexpr double MINUS_12_DBFS = 0.25118864;

// type must lie in 0 to INSTRUMENT_COUNT - 1; the index is not checked, and the cast would turn -1
// into a huge one.
std::string Name(int type) { return std::string(INSTRUMENT_NAMES[size_t(type)]); }

// Reads the loops once for the whole suite and shares them through a static pointer, indexed by
// instrument type. Tests must leave the data unchanged, or later ones would see the difference.
class GeneratedLoops : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        loops = new std::vector<WavAudio>();
        for (int t = 0; t < INSTRUMENT_COUNT; ++t) {
            fs::path path = SoundsDir() / "audio" / "loops" / (Name(t) + ".wav");
            // A missing or unreadable file still gets an entry, with rate 0 and no samples. That
            // keeps index and type in step and lets the tests report the instrument by name.
            loops->push_back(fs::exists(path) ? ReadWav(path).value_or(WavAudio{0, {}}) : WavAudio{0, {}});
        }
    }
    static void TearDownTestSuite() {
        delete loops;
        loops = nullptr;
    }
    static std::vector<WavAudio>* loops;
};
std::vector<WavAudio>* GeneratedLoops::loops = nullptr;

TEST_F(GeneratedLoops, AllKeepTheSongsClock) {
    for (int t = 0; t < INSTRUMENT_COUNT; ++t) {
        const auto& loop = (*loops)[size_t(t)];
        EXPECT_EQ(loop.sampleRate, song::SAMPLE_RATE) << Name(t) << " (missing?)";
        EXPECT_EQ(int64_t(loop.samples.size()), song::LOOP_FRAMES) << Name(t);
    }
}

TEST_F(GeneratedLoops, PeakAtMostMinus12DbfsAndAreNotSilent) {
    for (int t = 0; t < INSTRUMENT_COUNT; ++t) {
        const auto& s = (*loops)[size_t(t)].samples;
        EXPECT_LE(PeakOf(s), MINUS_12_DBFS) << Name(t);
        // An empty loop passes the peak check with 0 but fails here: RmsDbOf floors the mean
        // square at 1e-20, which gives -200 dB.
        EXPECT_GT(RmsDbOf(s), -40.0) << Name(t);
    }
}

TEST_F(GeneratedLoops, NoEightOfThemTogetherClip) {
    // At every sample, the worst eight loops are the eight largest in one direction: if even they stay
    // under full scale, no stage of eight musicians can clip before the mixer's limiter.
    ASSERT_GE(loops->size(), 8u);
    const size_t frames = (*loops)[0].samples.size();
    // The loop below reads sample i of every loop, so unequal lengths must stop the test first.
    for (const auto& l : *loops) ASSERT_EQ(l.samples.size(), frames);
    std::vector<int> values(loops->size());
    double worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < frames; ++i) {
        for (size_t k = 0; k < loops->size(); ++k) values[k] = (*loops)[k].samples[i];
        // Partitions rather than sorts: afterwards the first eight places hold the eight largest
        // values in no particular order, which is enough for a sum.
        std::nth_element(values.begin(), values.begin() + 7, values.end(), std::greater<>());
        double up = 0, down = 0;
        // Negative values count as 0, since a stage may hold fewer than eight musicians and
        // leaving one out would then be louder. With 500, 300 and -200 the worst sum is 800, not
        // 600.
        for (size_t k = 0; k < 8; ++k) up += std::max(0, values[k]);
        // The same selection for the other direction, now with the smallest values in front. It
        // can work on the reordered array because only the set of values matters.
        std::nth_element(values.begin(), values.begin() + 7, values.end());
        for (size_t k = 0; k < 8; ++k) down += std::max(0, -values[k]);
        double sum = std::max(up, down) / 32768.0;
        if (sum > worst) {
            worst = sum;
            worstAt = i;
        }
    }
    // The peak limit alone does not ensure this: eight loops at 0.251 could add up to 2.01 if
    // their peaks met.
    EXPECT_LT(worst, 1.0) << "worst eight sum to " << worst << " at " << double(worstAt) / song::SAMPLE_RATE << " s";
}

TEST_F(GeneratedLoops, HaveBalancedLoudness) {
    std::vector<double> rms;
    for (const auto& l : *loops) rms.push_back(RmsDbOf(l.samples));
    std::vector<double> sorted = rms;
    std::sort(sorted.begin(), sorted.end());
    // With an even count this takes the upper of the two middle values.
    const double median = sorted[sorted.size() / 2];
    for (int t = 0; t < INSTRUMENT_COUNT; ++t)
        EXPECT_NEAR(rms[size_t(t)], median, 6.0) << Name(t) << " is out of balance with the band";
}

TEST_F(GeneratedLoops, AreSeamless) {
    for (int t = 0; t < INSTRUMENT_COUNT; ++t) {
        const auto& s = (*loops)[size_t(t)].samples;
        // MeasureSeam wraps its indices modulo the length, so it must not get an empty loop.
        // AllKeepTheSongsClock reports that case.
        if (s.empty()) continue;
        Seam seam = MeasureSeam(s);
        // The extra 2 is in 16-bit sample steps; it matters for a very smooth loop, whose typical
        // step is itself only a few units.
        EXPECT_LE(seam.jump, seam.typical + 2) << Name(t) << ": the loop point clicks";
    }
}

TEST_F(GeneratedLoops, EachMusicianSoundsDifferent) {
    // A copy-paste slip (two musicians with one part and voice) shows up as near-identical loops.
    for (size_t a = 0; a < loops->size(); ++a)
        for (size_t b = a + 1; b < loops->size(); ++b) {
            const auto &x = (*loops)[a].samples, &y = (*loops)[b].samples;
            if (x.size() != y.size() || x.empty()) continue;
            double xy = 0, xx = 0, yy = 0;
            for (size_t i = 0; i < x.size(); ++i) {
                xy += double(x[i]) * y[i];
                xx += double(x[i]) * x[i];
                yy += double(y[i]) * y[i];
            }
            // Normalised correlation, independent of volume: for y = x / 2, xy is half of xx and
            // the root is also half of xx, giving 1. The absolute value catches an inverted copy
            // too, and 1e-9 avoids dividing 0 by 0 when a loop is silent.
            EXPECT_LT(std::abs(xy) / std::sqrt(xx * yy + 1e-9), 0.8) << Name(int(a)) << " vs " << Name(int(b));
        }
}

// ---- Melodies ---------------------------------------------------------------------------------

Melody LoadMelody(int type) { return OrThrow(ReadMelodyJson(AssetsDir() / "melodies" / (Name(type) + ".json"))); }

TEST(GeneratedMelodies, FitTheLoopAndCanBeTapped) {
    for (int t = 0; t < INSTRUMENT_COUNT; ++t) {
        SCOPED_TRACE(Name(t));
        Melody m = LoadMelody(t);
        EXPECT_EQ(m.instrument, Name(t));
        EXPECT_EQ(m.tempo, song::TEMPO_BPM);
        EXPECT_GE(m.notes.size(), 8u);
        EXPECT_LE(m.notes.size(), 24u);
        for (size_t i = 0; i < m.notes.size(); ++i) {
            const auto& n = m.notes[i];
            EXPECT_GE(n.onset, 0.0);
            EXPECT_LE(n.onset + n.length, song::LOOP_SECONDS + 1e-9) << "note " << i << " runs past the loop";
            EXPECT_GE(n.length, 0.05) << "note " << i << " is too short to tap";
            // The last note has no successor, so order, overlap and spacing are checked for the
            // ones before it.
            if (i + 1 < m.notes.size()) {
                EXPECT_LT(n.onset, m.notes[i + 1].onset) << "notes " << i << ", " << i + 1 << " are not in order";
                EXPECT_LE(n.onset + n.length, m.notes[i + 1].onset + 1e-9) << "note " << i << " overlaps the next";
                EXPECT_GE(m.notes[i + 1].onset - n.onset, 0.124) << "faster than a child can tap";
            }
            // For percussion the note number selects a drum instead of a pitch, so it has its own
            // range.
            if (IsPercussion(t)) {
                EXPECT_TRUE(n.note >= 35 && n.note <= 82) << n.note << " is not a General MIDI drum";
            } else {
                EXPECT_TRUE(n.note >= 28 && n.note <= 96) << n.note << " is outside a playable range";
            }
        }
    }
}

TEST(GeneratedMelodies, MidiFileHoldsTheSameNotes) {
    // Length in seconds of one MIDI tick at 480 ticks per beat. File times sit on that grid, so
    // onset and end can each be off by half a tick, and the length between them by a whole one.
    const double tick = 60.0 / song::TEMPO_BPM / 480;
    for (int t = 0; t < INSTRUMENT_COUNT; ++t) {
        SCOPED_TRACE(Name(t));
        Melody json = LoadMelody(t);
        Melody midi = OrThrow(ReadMidi(AssetsDir() / "melodies" / (Name(t) + ".mid")));
        EXPECT_EQ(midi.instrument, Name(t));
        // MIDI stores the tempo as whole microseconds per beat, so converting it back need not
        // give exactly the same number.
        EXPECT_NEAR(midi.tempo, song::TEMPO_BPM, 1e-6);
        ASSERT_EQ(midi.notes.size(), json.notes.size());
        for (size_t i = 0; i < json.notes.size(); ++i) {
            EXPECT_EQ(midi.notes[i].note, json.notes[i].note) << i;
            EXPECT_NEAR(midi.notes[i].onset, json.notes[i].onset, tick) << i;
            EXPECT_NEAR(midi.notes[i].length, json.notes[i].length, tick) << i;
        }
    }
}

TEST(GeneratedMelodies, StayInKeyAndLandOnTheChords) {
    // Any subset of the band must sound right together: every pitched line keeps to C major, and what
    // sounds on the strong beats (one and three) belongs to that bar's chord.
    for (int t = 0; t < INSTRUMENT_COUNT; ++t) {
        if (IsPercussion(t)) continue;
        SCOPED_TRACE(Name(t));
        for (const auto& n : LoadMelody(t).notes) {
            EXPECT_TRUE(song::IsInScale(n.note)) << n.note << " at " << n.onset << " s";
            double beat = n.onset / song::SECONDS_PER_BEAT;
            double inBar = std::fmod(beat, song::BEATS_PER_BAR);
            // Beats count from 0 within the bar, so 0 and 2 are beats one and three: with four
            // beats to a bar, beat 6 leaves 2. Notes starting elsewhere need only be in the scale.
            if (std::abs(inBar) < 1e-6 || std::abs(inBar - 2) < 1e-6) {
                const auto& chord = song::ChordAtBeat(beat);
                EXPECT_TRUE(song::IsChordTone(chord, n.note))
                    << n.note << " on beat " << beat << " over " << chord.name;
            }
        }
    }
}

// ---- Note clips -------------------------------------------------------------------------------

TEST(GeneratedNoteClips, OneClipPerMelodyNoteWithANaturalDecay) {
    for (int t = 0; t < INSTRUMENT_COUNT; ++t) {
        SCOPED_TRACE(Name(t));
        // The clips serve the tap melody and the notes game's melody (its MIDI file carries its notes).
        std::set<int> wanted;
        // A set, because a pitch the melodies repeat needs just one clip.
        for (const auto& n : LoadMelody(t).notes) wanted.insert(n.note);
        for (const auto& n : OrThrow(ReadMidi(AssetsDir() / "minigames" / "instruments" / (Name(t) + ".mid"))).notes)
            wanted.insert(n.note);
        std::set<int> present;
        const fs::path dir = SoundsDir() / "audio" / "notes" / Name(t);
        // A missing folder leaves the set empty, so the comparison below reports it; iterating
        // over it would throw. File names must start with the note number, or stoi throws.
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir)) present.insert(std::stoi(e.path().stem().string()));
        EXPECT_EQ(present, wanted);
        for (int note : wanted) {
            fs::path path = dir / (std::to_string(note) + ".wav");
            // Already reported by the set comparison, so the remaining clips still get checked.
            if (!fs::exists(path)) continue;
            WavAudio clip = OrThrow(ReadWav(path));
            EXPECT_EQ(clip.sampleRate, song::SAMPLE_RATE);
            EXPECT_NEAR(clip.DurationSeconds(), 1.0, 0.25) << note;
            std::span<const int16_t> s = clip.samples;
            // Played alone over the ducked band, at the games' tap level (GeneratedTapSounds below).
            EXPECT_LE(PeakOf(s), audio::ONE_SHOT_CEILING) << note;
            EXPECT_GT(PeakOf(s), 0.01) << note << " is silent";
            const size_t tail = size_t(0.02 * clip.sampleRate);
            // Compares the last 20 ms with the first 200 ms, at 48000 Hz 960 samples against 9600.
            // A shorter clip must stop here because first() and last() require that many samples.
            ASSERT_GT(s.size(), 10 * tail);
            EXPECT_LT(std::abs(s.front()), 200) << note << " starts with a click";
            // 30 dB down means the ending has about 1/32 of the opening's amplitude.
            EXPECT_LT(RmsDbOf(s.last(tail)), RmsDbOf(s.first(10 * tail)) - 30) << note << " does not die away";
            EXPECT_LE(std::abs(s.back()), 4) << note << " ends on a click";
        }
    }
}

// ---- Tap sounds of the mini-games -------------------------------------------------------------

// Every sound a game plays on a tap is at the games' one level, its peaks under the ceiling: only a
// clip whose hits were limited as far as allowed (its peaks at the ceiling) may stay quieter.
TEST(GeneratedTapSounds, EveryOneIsAtTheGamesLevel) {
    std::vector<fs::path> clips{SoundsDir() / "audio" / "minigames" / "fanfare.wav"};
    for (int t = 0; t < INSTRUMENT_COUNT; ++t)
        for (const auto& e : fs::directory_iterator(SoundsDir() / "audio" / "notes" / Name(t)))
            clips.push_back(e.path());
    for (std::string_view animal : audio::ANIMALS) {
        const fs::path dir = SoundsDir() / "audio" / "animals" / std::string(animal);
        for (int k = 0; k < audio::ANIMAL_SONGS; ++k) clips.push_back(dir / ("song" + std::to_string(k) + ".wav"));
        for (int k = 0; k < audio::ANIMAL_NOTES; ++k) clips.push_back(dir / ("note" + std::to_string(k) + ".wav"));
    }
    // Keeps the test from passing on a nearly empty list.
    ASSERT_GT(clips.size(), 100u);
    for (const fs::path& path : clips) {
        SCOPED_TRACE(path.string());
        WavAudio clip = OrThrow(ReadWav(path));
        // The level is measured on floats from -1 to 1, the same scale PeakOf uses.
        std::vector<float> x(clip.samples.size());
        for (size_t i = 0; i < x.size(); ++i) x[i] = float(clip.samples[i]) / 32768.0f;
        const double peak = PeakOf(clip.samples), level = audio::LoudestWindowDb(x);
        EXPECT_LE(peak, audio::ONE_SHOT_CEILING + 1e-4);
        EXPECT_LE(level, audio::ONE_SHOT_LEVEL_DB + 0.3);
        // Quiet clips need an excuse: one 2 dB under the level passes with its peak at 99% of the
        // ceiling but fails with its peak at half of it.
        if (level < audio::ONE_SHOT_LEVEL_DB - 0.3) {
            EXPECT_GT(peak, audio::ONE_SHOT_CEILING * 0.98) << "quieter (" << level << " dB) without being limited";
        }
    }
}

TEST(GeneratedNoteClips, PitchedClipsSoundTheirNote) {
    for (int t = 0; t < INSTRUMENT_COUNT; ++t) {
        // Drum numbers stand for no pitch, so there is nothing to compare a frequency with.
        if (IsPercussion(t)) continue;
        std::set<int> notes;
        for (const auto& n : LoadMelody(t).notes) notes.insert(n.note);
        for (int note : notes) {
            fs::path path = SoundsDir() / "audio" / "notes" / Name(t) / (std::to_string(note) + ".wav");
            if (!fs::exists(path)) continue;
            WavAudio clip = OrThrow(ReadWav(path));
            // Past the attack, where the tone has settled.
            std::span<const int16_t> body =
                std::span<const int16_t>(clip.samples).subspan(size_t(0.12 * clip.sampleRate));
            // At 48000 Hz the estimate needs 2048 + 1371 + 2 = 3421 samples and returns 0 for
            // fewer. A clip of 0.75 s still has 30240 left after the skipped attack.
            double hz = EstimatePitchHz(body, clip.sampleRate);
            // Stops before CentsBetween would take the logarithm of 0.
            ASSERT_GT(hz, 0) << Name(t) << " " << note << ": no pitch found";
            // 35 cents is about a third of a semitone: note 69 at 440 Hz may sound from about 431
            // to 449 Hz. A neighbouring semitone (100 cents) or octave (1200) fails.
            EXPECT_NEAR(CentsBetween(hz, MidiHz(note)), 0, 35)
                << Name(t) << " " << note << " sounds at " << hz << " Hz";
        }
    }
}

}  // namespace
}  // namespace bs::content
