#pragma once
#include "engine/rig/RigData.h"

namespace bs {

// How far from the rig's origin a pose can carry a bone's unit axes and its slots' vertices, in rig
// units. Every number in a rig file is at most 1e6, but scales multiply down a chain of bones: seven
// bones scaled 1e6 each put their vertices past the largest float. A rig is kept well inside that so the
// node, canvas and window transforms on top still have room.
constexpr double MAX_RIG_REACH = 1e9;

struct RigReach {
    int bone = -1;     // the first bone (parents first) that can go past MAX_RIG_REACH, or -1
    double reach = 0;  // how far that bone can go; with no such bone, the farthest of all
};

// A bound on the reach of every bone in the setup pose (`animation` null) or at any time of
// `animation`: keys only ever ease between their values, so a timeline's extremes bound it.
RigReach FindRigReach(const RigData& data, const RigAnimation* animation);

}  // namespace bs
