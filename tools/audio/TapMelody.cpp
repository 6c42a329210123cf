#include "tools/audio/TapMelody.h"

#include <cmath>

#include "engine/content/Song.h"

namespace bs::audio {

namespace {

struct Tap {
    double beat, beats;
    int pitch;
};

bool OnGrid(double beat, double grid) {
    double k = beat / grid;
    return std::abs(k - std::round(k)) < 1e-6;
}

}  // namespace

content::Melody TapMelody(const Part& part, const std::string& instrument) {
    // Group notes struck together (a strum spreads a chord over a few milliseconds).
    std::vector<Tap> taps;
    for (const auto& n : part.notes) {
        if (!taps.empty() && n.beat - taps.back().beat < 0.1) {
            bool replace = part.tapLowest ? n.pitch < taps.back().pitch : n.pitch > taps.back().pitch;
            if (replace) {
                taps.back().pitch = n.pitch;
                taps.back().beats = n.beats;
            }
            continue;
        }
        // The group's beat is its first note's, snapped to the sixteenth grid the score is written on.
        taps.push_back({std::round(n.beat * 4) / 4, n.beats, n.pitch});
    }
    for (double grid : {0.5, 1.0, 2.0}) {
        if (taps.size() <= size_t(MAX_TAP_NOTES)) break;
        std::vector<Tap> kept;
        for (const auto& t : taps)
            if (OnGrid(t.beat, grid)) kept.push_back(t);
        taps = std::move(kept);
    }
    content::Melody melody{instrument, song::TEMPO_BPM, {}};
    for (size_t i = 0; i < taps.size(); ++i) {
        double end = i + 1 < taps.size() ? taps[i + 1].beat : double(song::BEATS);
        double beats = std::min(taps[i].beats, end - taps[i].beat);
        melody.notes.push_back({taps[i].beat * song::SECONDS_PER_BEAT, std::max(beats, 0.125) * song::SECONDS_PER_BEAT,
                                taps[i].pitch});
    }
    return melody;
}

}  // namespace bs::audio
