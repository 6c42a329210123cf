#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace bs {

// Scene files, templates, prefs and dumps keep their members in file order.
using Json = nlohmann::ordered_json;

// How deep arrays and objects may nest in a file the game reads: far more than any authored file needs,
// and little enough that walking a document recursively stays well inside the stack.
inline constexpr size_t MAX_JSON_DEPTH = 256;

// Parses JSON text. On a syntax error: false, and error reads
// "line 3, column 7 (byte 41): syntax error while parsing object - unexpected '}'; ...".
// Also refused, with the member's JSON location: a member given twice in one object, nesting deeper than
// MAX_JSON_DEPTH, a NUL byte, numbers beyond double range.
bool ParseJson(std::string_view text, Json& out, std::string& error);

// RFC 6901 escaping of one member name for a JSON pointer ("a/b" -> "a~1b").
std::string EscapePointerToken(std::string_view key);

}  // namespace bs
