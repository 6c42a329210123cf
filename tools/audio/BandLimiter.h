#pragma once
#include <cstddef>
#include <vector>

namespace bs::audio {

// Any `voices` of the loops may play together, in step. At every frame the worst such band is the
// `voices` largest values of one sign; where even they would sum past `ceiling`, every loop is turned
// down by the same smooth gain (the loop limiter's curve, wrapping around the loop point), so no band
// can pass the ceiling and the loops keep their balance. Elsewhere the loops are untouched.
void LimitBand(std::vector<std::vector<float>>& loops, size_t voices, float ceiling);

}  // namespace bs::audio
