#pragma once
#include <cmath>
#include <cstdint>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace bs::rigs {

constexpr uint32_t BRASS = 0xf6c431, BRASS_DARK = 0xc98e12, BRASS_LIGHT = 0xfff0a0;
constexpr uint32_t WOOD = 0xb8662c, WOOD_DARK = 0x7a3e17, WOOD_LIGHT = 0xe39a58;
constexpr uint32_t EBONY = 0x2b2733, IVORY = 0xfffdf2, METAL = 0xcfd5dd, STRING_COLOR = 0xf4ecd4;

constexpr float BEAT = 0.5f;          // seconds per beat at 120 BPM
constexpr float PLAY_LOOP = 2.0f;     // four beats
constexpr float IDLE_LOOP = 2.0f;

// A point given in a part's own space (origin, turned by degrees) in the space around it.
inline Vector2 Place(Vector2 origin, float degrees, Vector2 local) {
    float r = degrees * DEG2RAD, c = std::cos(r), s = std::sin(r);
    return origin + Vector2{local.x * c - local.y * s, local.x * s + local.y * c};
}

inline float DegreesOf(Vector2 v) { return std::atan2(v.y, v.x) * RAD2DEG; }

}  // namespace bs::rigs
