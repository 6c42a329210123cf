/*
 * Converts body types to and from scene data: Encode writes the name, and Decode takes either an
 * exact, case-sensitive name or a whole number from 0 to 2.
 */
#include "engine/physics/RigidbodyType2D.h"

#include <cmath>

namespace bs {

namespace {
constexpr RigidbodyType2D ALL_TYPES[] = {RigidbodyType2D::Dynamic, RigidbodyType2D::Kinematic,
                                         RigidbodyType2D::Static};
}

const char* RigidbodyTypeName(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic: return "Dynamic";
        case RigidbodyType2D::Kinematic: return "Kinematic";
        case RigidbodyType2D::Static: return "Static";
    }
    // Reached only by a value cast from outside the enum.
    return "?";
}

void FieldCodec<RigidbodyType2D>::Decode(const SceneValue& v, RigidbodyType2D& out, LoadContext&) {
    if (v.IsString()) {
        std::string name = v.AsString();
        for (RigidbodyType2D t : ALL_TYPES)
            if (name == RigidbodyTypeName(t)) {
                out = t;
                return;
            }
        ThrowFieldError(v, "unknown body type '" + name + "' (expected Dynamic, Kinematic or Static)");
    }
    double d = DecodeNumber(v);
    // The range is checked before the cast to int. 2.0 passes and gives Static, 1.5 fails the
    // floor test, and NaN fails it too because it never equals itself.
    if (d != std::floor(d) || d < 0 || d > 2) ThrowFieldError(v, "expected a body type 0, 1 or 2");
    out = RigidbodyType2D(int(d));
}

void FieldCodec<RigidbodyType2D>::Encode(SceneWriter& w, const RigidbodyType2D& v) { w.String(RigidbodyTypeName(v)); }

}  // namespace bs
