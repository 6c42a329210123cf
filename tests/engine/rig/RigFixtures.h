#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/rig/RigParser.h"

namespace bs::test {

// A small rig that touches every feature: bones out of order (parents later), every shape, every
// curve, a looping and a clamped animation.
inline const char* TESTER_RIG = R"({
  "name": "Tester",
  "bones": [
    {"name": "arm", "parent": "body", "x": 10, "y": 0, "rotation": 90},
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 100},
    {"name": "hand", "parent": "arm", "x": 20, "scaleX": 1, "scaleY": 1}
  ],
  "slots": [
    {"name": "front", "bone": "hand", "order": 5, "color": "#ff0000",
     "shape": {"type": "rect", "w": 10, "h": 10}},
    {"name": "back", "bone": "body", "order": -1, "color": [0, 0, 1, 0.5],
     "shape": {"type": "ellipse", "rx": 20, "ry": 10, "segments": 8}},
    {"name": "mid", "bone": "arm", "color": "#00ff0080",
     "shape": {"type": "polygon", "points": [0, 0, 10, 0, 10, 10, 5, 3, 0, 10]}},
    {"name": "pic", "bone": "root", "order": 5,
     "shape": {"type": "sprite", "image": "sprites/star.png", "x": 1, "y": 2, "w": 4, "h": 2}}
  ],
  "animations": [
    {"name": "idle", "duration": 2, "timelines": [
      {"bone": "arm", "property": "rotate",
       "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 30}, {"time": 2, "value": 0}]},
      {"bone": "body", "property": "translate",
       "keys": [{"time": 0, "value": [0, 0], "curve": "stepped"}, {"time": 1, "value": [0, 5]}]},
      {"bone": "hand", "property": "scale",
       "keys": [{"time": 0, "value": 1, "curve": "smooth"}, {"time": 2, "value": [2, 3]}]}
    ]},
    {"name": "play", "duration": 1, "loop": false, "timelines": [
      {"bone": "root", "property": "rotate", "keys": [{"time": 0.5, "value": 10}]}
    ]}
  ]
})";

// The tester rig, parsed; fails the calling test when it does not parse.
inline RigDataPtr TesterRig() {
    RigLoadResult r = ParseRig(TESTER_RIG, "Tester.json");
    EXPECT_TRUE(r) << r.error().message;
    return (*r);
}

}  // namespace bs::test
