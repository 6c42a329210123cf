#pragma once
#include <cstdint>

namespace bs {

// The values an enumeration stored in scene files may take. An enumeration declares its range next to
// itself with `constexpr EnumRange FieldRange(TheEnum) { return {first, last}; }`; the scene decoder
// then refuses a number outside it instead of handing the code a value no switch expects.
struct EnumRange {
    int64_t first;
    int64_t last;
};

}  // namespace bs
