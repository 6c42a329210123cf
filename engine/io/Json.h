#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace bs {

// Scene files, templates, prefs and dumps keep their members in file order.
using Json = nlohmann::ordered_json;

// Parses JSON text. On a syntax error: false, and error reads
// "line 3, column 7 (byte 41): syntax error while parsing object - unexpected '}'; ...".
bool ParseJson(std::string_view text, Json& out, std::string& error);

// RFC 6901 escaping of one member name for a JSON pointer ("a/b" -> "a~1b").
std::string EscapePointerToken(std::string_view key);

}  // namespace bs
