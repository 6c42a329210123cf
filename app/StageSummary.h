#pragma once
#include "engine/io/Json.h"

namespace bs {

// Who stands where, for the top of a state dump: {"spots": [{"spot": "Spot3", "channel": 4, "pan": 0.9,
// "type": 9, "musician": "SaladUkulele", "node": "Canvas/.../SaladUkulele"}, ...]}, one entry per live
// spot in registry order; a free spot has null for type, musician and node. Then where things are on
// screen, in window pixels from the top-left: "window": [width, height], "view": [left, top, right,
// bottom] (the game view, see GameView) and "controls": every active button and toggle,
// [{"node": path, "rect": [left, top, right, bottom], "answers": true}], where answers means a press on
// it reaches it (enabled, interactable, with an enabled picture that takes the pointer).
Json StageSummary();

}  // namespace bs
