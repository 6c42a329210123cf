#pragma once
#include "engine/io/Json.h"

namespace bs {

// Who stands where, for the top of a state dump: {"spots": [{"spot": "Spot3", "channel": 4, "pan": 0.9,
// "type": 9, "musician": "SaladUkulele", "node": "Canvas/.../SaladUkulele"}, ...]}, one entry per live
// spot in registry order; a free spot has null for type, musician and node.
Json StageSummary();

}  // namespace bs
