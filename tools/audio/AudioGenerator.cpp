#include "tools/audio/AudioGenerator.h"

#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "engine/content/Instruments.h"
#include "engine/content/Midi.h"
#include "engine/content/Song.h"
#include "engine/content/WavFile.h"
#include "engine/io/AtomicFile.h"
#include "tools/audio/BandLimiter.h"
#include "tools/audio/Dsp.h"
#include "tools/audio/Instrument.h"
#include "tools/audio/Limiter.h"
#include "tools/audio/Loudness.h"
#include "tools/audio/NotesGameMelody.h"
#include "tools/audio/OneShotLevel.h"
#include "tools/audio/Room.h"
#include "tools/audio/Score.h"
#include "tools/audio/TapMelody.h"

namespace bs::audio {

namespace {

namespace fs = std::filesystem;

// Every loop is levelled to the same weighted loudness (with a small trim per role), but never
// peaks above -12 dBFS. The level puts a band of eight at about -16 LUFS integrated, a single
// musician at about -24 LUFS; the band limiter then makes sure no eight loops together pass full
// scale before the mixer's limiter.
constexpr double TARGET_LOUDNESS_DB = -24.6;
constexpr size_t BAND_SIZE = 8;        // spots on a stage
constexpr float BAND_CEILING = 0.97f;  // of full scale, with room for rounding to 16 bits
constexpr double PEAK_LIMIT = 0.2427;  // -12.3 dBFS
constexpr double CLIP_SECONDS = 1.0;
// Hammers and drum hits may be limited by up to this much to reach the common loudness; beyond it the
// loop is simply quieter, since harder limiting would flatten the hits.
constexpr double MAX_LIMIT_DB = 6.0;

double RoleTrimDb(Role role) {
    switch (role) {
        case Role::Percussion:
            return -2.0;
        case Role::Chords:
            return -1.0;
        case Role::Bass:
            return 0.0;
        case Role::Melody:
            return 0.0;
    }
    return 0.0;
}

std::vector<PlayedNote> ToSeconds(const Part& part) {
    std::vector<PlayedNote> notes;
    for (const auto& n : part.notes)
        notes.push_back(
            {n.beat * song::SECONDS_PER_BEAT, n.beats * song::SECONDS_PER_BEAT, n.pitch, n.velocity, n.tag});
    return notes;
}

void WriteFloatWav(const fs::path& path, const std::vector<float>& samples) {
    OrThrow(content::WriteWav(path, {song::SAMPLE_RATE, content::ToPcm16(samples)}));
}

// A note of the notes and bubbles games: played alone over the ducked band, so it gets the games'
// one-shot level, not the loop's.
std::vector<float> NoteClip(const Instrument& instrument, int pitch, uint64_t seed) {
    PlayedNote request{0, instrument.ClipHoldSeconds(), pitch, 0.85f, 0};
    std::vector<float> clip = instrument.RenderNote(request, seed);
    const size_t frames = Frames(CLIP_SECONDS);
    clip.resize(frames, 0.0f);
    // Let whatever still rings die away over the last fifth of a second.
    const size_t fade = Frames(0.2);
    for (size_t i = 0; i < fade; ++i) {
        float u = float(i) / float(fade);
        clip[frames - 1 - i] *= u * u;
    }
    LevelOneShot(clip);
    return clip;
}

fs::path LoopPath(const fs::path& assets, int type) {
    return assets / "audio" / "loops" / (std::string(content::INSTRUMENT_NAMES.at(size_t(type))) + ".wav");
}

// The notes game's data for one instrument: its melody as MIDI and as one clip, and the data asset
// that names them and the note clips (minigames/instruments/<Name>.instrument.json).
void WriteInstrumentData(const fs::path& assets, const std::string& name, const content::Melody& melody,
                         const std::map<int, std::vector<float>>& clips, const content::MidiOptions& midi) {
    const fs::path dir = assets / "minigames" / "instruments";
    fs::create_directories(dir);
    OrThrow(content::WriteMidi(dir / (name + ".mid"), melody, midi));

    double end = melody.notes.empty() ? 0 : melody.notes.back().onset;
    std::vector<float> track(Frames(end + CLIP_SECONDS), 0.0f);
    for (const auto& n : melody.notes) {
        const auto& clip = clips.at(n.note);
        const size_t at = Frames(n.onset);
        for (size_t i = 0; i < clip.size() && at + i < track.size(); ++i) track[at + i] += clip[i];
    }
    const double peak = PeakOf(track);
    if (peak > PEAK_LIMIT)
        for (float& v : track) v = float(v * PEAK_LIMIT / peak);
    WriteFloatWav(dir / (name + ".wav"), track);

    const std::string folder = "minigames/instruments/";
    std::ostringstream json;
    json << "{\n \"PrimaryTrackMidiReference\": \"" << folder << name << ".mid\",\n \"PrimaryTrack\": \"" << folder
         << name << ".wav\",\n \"NotesTracks\": [";
    for (size_t i = 0; i < melody.notes.size(); ++i)
        json << (i ? ", " : "") << "\"audio/notes/" << name << "/" << melody.notes[i].note << ".wav\"";
    json << "],\n \"Notes\": [";
    for (size_t i = 0; i < melody.notes.size(); ++i) {
        const auto& n = melody.notes[i];
        json << (i ? ",\n  " : "\n  ") << "{\"Time\": " << n.onset << ", \"Length\": " << n.length
             << ", \"NoteNumber\": " << n.note << "}";
    }
    json << "\n ]\n}\n";
    const std::string text = json.str();
    OrThrow(AtomicFile::Save((dir / (name + ".instrument.json")).string(),
                             {reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
}

// Everything of one musician but writing its loop: the levelled loop is handed back.
LoopReport MakeMusician(int type, const fs::path& assets, std::vector<float>& loop) {
    const std::string name(content::INSTRUMENT_NAMES.at(size_t(type)));
    const Part part = BuildPart(type);
    const auto instrument = MakeInstrument(type);
    const uint64_t seed = 0xBA5D57A6Eull + uint64_t(type) * 7919;

    loop.assign(size_t(song::LOOP_FRAMES), 0.0f);
    instrument->RenderLoop(ToSeconds(part), loop, seed);
    std::vector<float> send(loop);
    for (float& v : send) v *= instrument->ReverbSend();
    const auto wet = Room::WetLoop(send);
    for (size_t i = 0; i < loop.size(); ++i) loop[i] += wet[i];

    double gain = std::pow(10.0, (TARGET_LOUDNESS_DB + RoleTrimDb(part.role) - WeightedLoudnessDb(loop)) / 20.0);
    const double peak = PeakOf(loop) * gain;
    const double maxOver = std::pow(10.0, MAX_LIMIT_DB / 20.0);
    if (peak > PEAK_LIMIT * maxOver) gain *= PEAK_LIMIT * maxOver / peak;
    for (float& v : loop) v = float(v * gain);
    // A hair under the limit so rounding to 16 bits cannot push a sample over.
    LimitLoop(loop, float(PEAK_LIMIT * 0.999));

    const content::Melody melody = TapMelody(part, name);
    OrThrow(content::WriteMelodyJson(assets / "melodies" / (name + ".json"), melody));
    OrThrow(content::WriteMidi(assets / "melodies" / (name + ".mid"), melody,
                               {480, part.midiChannel, part.midiChannel == 9 ? -1 : part.midiProgram, 96}));

    const content::Melody gameMelody = NotesGameMelody(type, part, melody);

    // One clip per distinct note of either melody; stale clips from an older arrangement go first.
    const fs::path clipDir = assets / "audio" / "notes" / name;
    fs::remove_all(clipDir);
    std::set<int> pitches;
    for (const auto& n : melody.notes) pitches.insert(n.note);
    for (const auto& n : gameMelody.notes) pitches.insert(n.note);
    std::map<int, std::vector<float>> clips;
    for (int pitch : pitches) {
        clips[pitch] = NoteClip(*instrument, pitch, seed + uint64_t(pitch));
        WriteFloatWav(clipDir / (std::to_string(pitch) + ".wav"), clips[pitch]);
    }
    WriteInstrumentData(assets, name, gameMelody, clips,
                        {480, part.midiChannel, part.midiChannel == 9 ? -1 : part.midiProgram, 96});

    return {type, WeightedLoudnessDb(loop), PeakOf(loop), gain, pitches.size()};
}

}  // namespace

LoopReport GenerateMusician(int type, const fs::path& assets) {
    std::vector<float> loop;
    LoopReport report = MakeMusician(type, assets, loop);
    WriteFloatWav(LoopPath(assets, type), loop);
    return report;
}

std::vector<LoopReport> GenerateAllMusicians(const fs::path& assets, int threads) {
    std::vector<LoopReport> reports(content::INSTRUMENT_COUNT);
    std::vector<std::vector<float>> loops(content::INSTRUMENT_COUNT);
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        for (int type; (type = next++) < content::INSTRUMENT_COUNT;) {
            try {
                reports[size_t(type)] = MakeMusician(type, assets, loops[size_t(type)]);
            } catch (...) {
                std::lock_guard lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < std::max(1, threads); ++i) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
    LimitBand(loops, BAND_SIZE, BAND_CEILING);
    for (int type = 0; type < content::INSTRUMENT_COUNT; ++type) {
        const auto& loop = loops[size_t(type)];
        WriteFloatWav(LoopPath(assets, type), loop);
        reports[size_t(type)].loudnessDb = WeightedLoudnessDb(loop);
        reports[size_t(type)].peak = PeakOf(loop);
    }
    return reports;
}

}  // namespace bs::audio
