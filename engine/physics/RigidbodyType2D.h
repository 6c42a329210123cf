#pragma once
#include <string>

#include "engine/core/FieldCodec.h"

namespace bs {

// How a body moves: Dynamic bodies are simulated, Kinematic ones move only by their velocity and
// push dynamic bodies aside, Static ones never move on their own.
enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

const char* RigidbodyTypeName(RigidbodyType2D type);

// Scene files may name the type ("Dynamic") or give its number (0, 1, 2).
template <>
struct FieldCodec<RigidbodyType2D> {
    static void Decode(const SceneValue& v, RigidbodyType2D& out, LoadContext& ctx);
    static void Encode(SceneWriter& w, const RigidbodyType2D& v);
    static void Remap(RigidbodyType2D&, const RefRemap&) {}
};

}  // namespace bs
