#pragma once
#include <string>
#include <string_view>

#include "engine/io/Json.h"

namespace bs {

// What can be saved of a JSON object file that may be damaged (cut short by a crash, a byte gone wrong):
// its top-level members that were read whole before the text went wrong, in file order. A member holding
// an array or an object is given as null (the callers keep only plain values). A member given twice keeps
// its first value. A number beyond double range reads as null instead of stopping the rest.
struct JsonSalvage {
    Json members = Json::object();
    // Empty when the text is one whole, well-formed JSON object; else why not ("not a JSON object",
    // "line 1, column 28 (byte 27): syntax error ...", "the member 'a' is given twice").
    std::string problem;

    static JsonSalvage Read(std::string_view text);
};

}  // namespace bs
