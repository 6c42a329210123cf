#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace bs {

// Which layers' colliders touch each other, for the whole process (a project setting): every pair
// touches until told otherwise. Read by the physics world when two boxes first overlap, so set it
// before the colliders meet. Queries ignore it.
class LayerCollisionMatrix {
public:
    static constexpr int LAYERS = 32;
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static void ResetAll();

private:
    static std::array<uint32_t, LAYERS>& Rows();
};

}  // namespace bs
