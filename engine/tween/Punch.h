#pragma once

namespace bs {

// The shape of a punch at progress t in [0, 1], as a multiple of the punch vector. The time is split
// into vibrato + 1 equal half-swings; the first goes out to exactly +1 and back, later ones shrink
// linearly towards 0 and alternate sides, the swings past the start scaled by elasticity (0..1).
// 0 at both ends, so a punch ends where it started.
float PunchOffset(float t, int vibrato, float elasticity);

}  // namespace bs
