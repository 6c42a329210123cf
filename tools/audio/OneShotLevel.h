#pragma once
#include <span>
#include <vector>

namespace bs::audio {

// The level of every sound a mini-game plays on a tap (notes, bubbles, songs, the rain's animals and
// its finale): the loudest 400 ms of the clip at this RMS. A full band of seven levelled loops renders
// at about -20 dB RMS and a centred voice renders 3 dB under its clip, so a tap sounds at about 1 dB
// under the band it stands in for.
constexpr double ONE_SHOT_LEVEL_DB = -18.0;
constexpr double ONE_SHOT_WINDOW_SECONDS = 0.4;
// Peaks stay at or under -3 dBFS (the band is ducked while a game is open, and the mixer's limiter
// catches the odd pile-up of bubbles' notes); hits are limited by up to ONE_SHOT_MAX_LIMIT_DB to get
// there, beyond it the clip is simply quieter (the sharpest shaker, ukulele and drum hits).
constexpr float ONE_SHOT_CEILING = 0.7079458f;
constexpr double ONE_SHOT_MAX_LIMIT_DB = 6.0;

// RMS in dB of the loudest stretch of `windowSeconds` (the whole clip when it is shorter).
double LoudestWindowDb(std::span<const float> samples, double windowSeconds = ONE_SHOT_WINDOW_SECONDS);

// Brings a tap's clip to ONE_SHOT_LEVEL_DB under ONE_SHOT_CEILING. A silent clip stays silent.
void LevelOneShot(std::vector<float>& clip);

}  // namespace bs::audio
