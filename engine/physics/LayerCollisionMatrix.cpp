/*
 * Keeps one 32-bit mask per layer in a process-wide table, where a set bit means the pair is
 * ignored, so the zeroed start lets every pair touch.
 */
#include "engine/physics/LayerCollisionMatrix.h"

namespace bs {

std::array<uint32_t, LayerCollisionMatrix::LAYERS>& LayerCollisionMatrix::Rows() {
    static std::array<uint32_t, LAYERS> ignored{};
    return ignored;
}

void LayerCollisionMatrix::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= LAYERS || b >= LAYERS) return;
    auto& rows = Rows();
    if (ignore) {
        // Both rows change because the getter reads only row a: ignoring (2, 5) sets bit 5 in row
        // 2 and bit 2 in row 5.
        rows[size_t(a)] |= 1u << b;
        rows[size_t(b)] |= 1u << a;
    } else {
        rows[size_t(a)] &= ~(1u << b);
        rows[size_t(b)] &= ~(1u << a);
    }
}

bool LayerCollisionMatrix::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || b < 0 || a >= LAYERS || b >= LAYERS) return false;
    return (Rows()[size_t(a)] >> b) & 1u;
}

void LayerCollisionMatrix::ResetAll() { Rows().fill(0); }

}  // namespace bs
