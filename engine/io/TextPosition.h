#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace bs {

// "line 3, column 7" of a byte offset in a text (1-based; an offset past the end is the end), as the
// JSON reader and the rig parser name the place of an error.
std::string LineAndColumn(std::string_view text, size_t offset);

}  // namespace bs
