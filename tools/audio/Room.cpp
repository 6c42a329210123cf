/*
 * Adds reverberation to a repeating loop. Each filtered sample feeds all the combs in parallel,
 * and their sum then runs through the all-passes in series.
 */
#include "tools/audio/Room.h"

#include <array>

#include "tools/audio/Dsp.h"

namespace bs::audio {

namespace {

// A feedback delay whose output is the value stored one full delay ago. The one-pole smoothing in
// the feedback path makes highs fade faster than lows on each trip. The delay must be at least 1,
// because Process reads the line before writing.
class Comb {
public:
    explicit Comb(size_t delay) : _line(delay, 0.0f) {}
    float Process(float x, float feedback, float damping) {
        float out = _line[_pos];
        _store = out * (1 - damping) + _store * damping;
        _line[_pos] = x + _store * feedback;
        if (++_pos == _line.size()) _pos = 0;
        return out;
    }

private:
    std::vector<float> _line;
    size_t _pos = 0;
    float _store = 0;
};

// Half of each delayed value is fed back, so successive echoes halve: 1, 0.5, 0.25.
class AllPass {
public:
    explicit AllPass(size_t delay) : _line(delay, 0.0f) {}
    float Process(float x) {
        float buffered = _line[_pos];
        float out = buffered - x;
        _line[_pos] = x + buffered * 0.5f;
        if (++_pos == _line.size()) _pos = 0;
        return out;
    }

private:
    std::vector<float> _line;
    size_t _pos = 0;
};

}  // namespace

std::vector<float> Room::WetLoop(const std::vector<float>& loop) {
    // The differing delay lengths spread the repeats in time instead of letting them pile up
    // together.
    constexpr std::array<size_t, 6> COMBS{1213, 1301, 1399, 1481, 1553, 1627};
    constexpr std::array<size_t, 3> ALLPASSES{557, 441, 229};
    constexpr float FEEDBACK = 0.78f, DAMPING = 0.35f, LEVEL = 0.22f;
    std::vector<Comb> combs;
    for (size_t d : COMBS) combs.emplace_back(d);
    std::vector<AllPass> allpasses;
    for (size_t d : ALLPASSES) allpasses.emplace_back(d);
    // Keep low rumble out of the room so basses stay tight.
    Biquad lowCut = Biquad::HighPass(180, 0.7), highCut = Biquad::LowPass(7000, 0.7);
    std::vector<float> wet(loop.size());
    // Filters and delay lines live outside this loop, so the second pass starts with the first
    // pass's tail still ringing.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < loop.size(); ++i) {
            float x = highCut.Process(lowCut.Process(loop[i]));
            float sum = 0;
            for (auto& c : combs) sum += c.Process(x, FEEDBACK, DAMPING);
            for (auto& a : allpasses) sum = a.Process(sum);
            if (pass == 1) wet[i] = sum * LEVEL;
        }
    }
    return wet;
}

}  // namespace bs::audio
