#pragma once
#include <string>
#include <vector>

#include "tools/rigs/RigBuilder.h"

namespace bs::rigs {

// A bell flaring along +x from x = start (half width `from`) to x = end (half width `to`).
std::vector<Vector2> BellPoints(float start, float end, float from, float to, int steps = 10);
// A brass bell with its rim and a dark inside, along `angle` degrees from `origin` (bone space).
void Bell(RigBuilder& rig, const std::string& bone, int layer, Vector2 origin, float angle, float length, float from,
          float to, uint32_t color, uint32_t rim, uint32_t inside);
// A band `fromWidth` wide at a, narrowing (or widening) to `toWidth` at b.
std::vector<Vector2> TaperPoints(Vector2 a, Vector2 b, float fromWidth, float toWidth);
// A band along the quadratic curve p0 -> p2 pulled towards p1.
std::vector<Vector2> CurveBandPoints(Vector2 p0, Vector2 p1, Vector2 p2, float width, int steps = 16);
Vector2 CurvePoint(Vector2 p0, Vector2 p1, Vector2 p2, float t);
// A star with `points` tips.
std::vector<Vector2> StarPoints(Vector2 center, float outer, float inner, int points, float rotation = 90);

// Puffed cheeks on every beat, the blowing look.
void PuffOnBeats(AnimationBuilder& anim, float amount = 1.45f);

}  // namespace bs::rigs
