#include "engine/io/Json.h"

#include <algorithm>

#include "engine/io/TextPosition.h"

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

std::string Position(std::string_view text, size_t offset) {
    if (offset > text.size()) offset = text.size();
    return LineAndColumn(text, offset) + " (byte " + std::to_string(offset) + ")";
}

// Builds the document like nlohmann's own DOM parser, and on the way refuses what the plain parser lets
// through: a member name given twice in one object (the last would silently win) and nesting so deep that
// the code walking the document recursively would run out of stack.
class CheckedBuilder {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

    explicit CheckedBuilder(Json& out) : _dom(out, true) {}

    bool null() { return Value() && _dom.null(); }
    bool boolean(bool v) { return Value() && _dom.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return Value() && _dom.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value() && _dom.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return Value() && _dom.number_float(v, s); }
    bool string(Json::string_t& v) { return Value() && _dom.string(v); }
    bool binary(Json::binary_t& v) { return Value() && _dom.binary(v); }

    bool start_object(std::size_t n) { return Value() && Open(true) && _dom.start_object(n); }
    bool start_array(std::size_t n) { return Value() && Open(false) && _dom.start_array(n); }
    bool end_object() {
        _frames.pop_back();
        return _dom.end_object();
    }
    bool end_array() {
        _frames.pop_back();
        return _dom.end_array();
    }

    bool key(Json::string_t& k) {
        Frame& f = _frames.back();
        if (std::find(f.keys.begin(), f.keys.end(), k) != f.keys.end()) {
            _error = Pointer(_frames.size() - 1) + "/" + EscapePointerToken(k) + ": the member '" + k +
                     "' is given twice in one object (a file names each member once)";
            return false;
        }
        f.keys.push_back(k);
        f.current = k;
        return _dom.key(k);
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        _errorByte = position;
        _error = ParseReason(e.what());
        _syntax = true;
        return false;
    }

    // Set when parsing stopped: the reason, and whether it is a syntax error at _errorByte.
    const std::string& Error() const { return _error; }
    bool IsSyntaxError() const { return _syntax; }
    size_t ErrorByte() const { return _errorByte; }

private:
    struct Frame {
        bool object = false;
        size_t index = 0;  // next array item
        std::string current;
        std::vector<std::string> keys;
    };

    // Called before every value: counts array items so that an error can say where it is.
    bool Value() {
        if (!_frames.empty() && !_frames.back().object) ++_frames.back().index;
        return true;
    }

    bool Open(bool object) {
        if (_frames.size() >= MAX_JSON_DEPTH) {
            _error = Pointer(_frames.size()) + ": nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
            return false;
        }
        _frames.push_back(Frame{object, 0, {}, {}});
        return true;
    }

    // Where the value being read sits, through the first `levels` containers; a very deep place is
    // shortened to its first and last steps.
    std::string Pointer(size_t levels) const {
        auto step = [&](size_t i) {
            const Frame& f = _frames[i];
            return "/" + (f.object ? EscapePointerToken(f.current) : std::to_string(f.index - 1));
        };
        constexpr size_t HEAD = 6, TAIL = 2;
        std::string p;
        for (size_t i = 0; i < levels; ++i) {
            if (levels > HEAD + TAIL + 1 && i == HEAD) {
                p += "/... (" + std::to_string(levels - HEAD - TAIL) + " more levels)";
                i = levels - TAIL - 1;
                continue;
            }
            p += step(i);
        }
        return p;
    }

    Dom _dom;
    std::vector<Frame> _frames;
    std::string _error;
    bool _syntax = false;
    size_t _errorByte = 0;
};

}  // namespace

bool ParseJson(std::string_view text, Json& out, std::string& error) {
    // The plain parser stops quietly at a NUL byte and accepts whatever follows it.
    if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = Position(text, nul) + ": a NUL byte in the text (a JSON file is text)";
        return false;
    }
    Json parsed;
    CheckedBuilder builder(parsed);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& e) {
        // Whatever the library throws (number overflow, bad UTF-8...) is a bad file, never a crash.
        error = ParseReason(e.what());
        return false;
    }
    if (!ok) {
        // The byte of a syntax error is 1-based (one past the end at end of input).
        if (builder.IsSyntaxError()) {
            size_t byte = builder.ErrorByte();
            error = Position(text, byte > 0 ? byte - 1 : 0) + ": " + builder.Error();
        } else {
            error = builder.Error();
        }
        return false;
    }
    out = std::move(parsed);
    return true;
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
