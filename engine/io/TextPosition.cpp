/*
 * Finds a line and column by rescanning the text from its start up to the offset.
 */
#include "engine/io/TextPosition.h"

#include <algorithm>

namespace bs {

std::string LineAndColumn(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            // Columns count bytes, so a two-byte UTF-8 character advances by two.
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace bs
