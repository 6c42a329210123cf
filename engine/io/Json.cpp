#include "engine/io/Json.h"

namespace bs {

namespace {

// nlohmann's message starts with "[json.exception.parse_error.101] parse error at line 1, column 2: "; we
// print our own position (with the byte offset) and keep only the reason.
std::string ParseReason(const std::string& what) {
    size_t column = what.find("column ");
    if (column != std::string::npos) {
        size_t colon = what.find(": ", column);
        if (colon != std::string::npos) return what.substr(colon + 2);
    }
    size_t bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

}  // namespace

bool ParseJson(std::string_view text, Json& out, std::string& error) {
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::parse_error& e) {
        // e.byte is the 1-based offset of the character that failed (one past the end at end of input).
        size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        if (offset > text.size()) offset = text.size();
        size_t line = 1, column = 1;
        for (size_t i = 0; i < offset; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        error = "line " + std::to_string(line) + ", column " + std::to_string(column) + " (byte " +
                std::to_string(offset) + "): " + ParseReason(e.what());
        return false;
    }
}

std::string EscapePointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

}  // namespace bs
