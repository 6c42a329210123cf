#pragma once
#include <string_view>

namespace bs {

// Named layers, looked up to numbers. A hit on a layer counts when the numbers are equal.
class Layers {
public:
    static constexpr int DEFAULT = 0;
    static constexpr int COUNT = 32;
    // The layer's number, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static std::string_view LayerToName(int layer);
};

}  // namespace bs
