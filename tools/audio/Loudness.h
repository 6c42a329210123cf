#pragma once
#include <span>
#include <vector>

namespace bs::audio {

// Perceived loudness of a loop in dB: a gentle low cut and a presence lift before the RMS, the way
// broadcast meters weight sound, so a tuba and a shaker measured equal sound about equal.
double WeightedLoudnessDb(const std::vector<float>& loop);

double PeakOf(std::span<const float> samples);
double RmsDb(std::span<const float> samples);

}  // namespace bs::audio
