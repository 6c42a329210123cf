/*
 * Reads as much of a JSON object as parses, in two passes. The first rewrites overflowing numbers
 * as null; the second feeds the result to a SAX handler that stores top-level members as their
 * events arrive, so they outlive a later syntax error. The handler tracks nesting depth to tell
 * top-level members from nested ones, and remembers the latest stored number, because a number at
 * the very end of broken text may be incomplete.
 */
#include "engine/io/JsonSalvage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace bs {

namespace {

// The text with each number too large for a double (1e400) written as null: the parser would stop there.
std::string WithoutOverflowingNumbers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (inString) {
            out += c;
            // An escaped character is copied along with its backslash, so \" does not end the
            // string and digits inside strings stay untouched.
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inString = false;
            ++i;
        } else if (c == '"') {
            inString = true;
            out += c;
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // Takes the whole run of number characters without checking its grammar: 1-2 is copied
            // unchanged and left for the parser to reject.
            size_t end = i + 1;
            while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                         text[end] == 'e' || text[end] == 'E' || text[end] == '+' || text[end] == '-'))
                ++end;
            std::string token(text.substr(i, end - i));
            double v = std::strtod(token.c_str(), nullptr);
            out += std::isinf(v) ? std::string("null") : token;
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Keeps each top-level member as it completes; stops (keeping what it has) at the first error.
class Salvager {
public:
    explicit Salvager(JsonSalvage& out) : _out(out) {}

    bool null() { return Scalar(nullptr); }
    bool boolean(bool v) { return Scalar(v); }
    bool number_integer(Json::number_integer_t v) { return Number(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Number(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Number(v); }
    bool string(Json::string_t& v) { return Scalar(v); }
    // JSON text has no binary values; the SAX interface requires the handler all the same.
    bool binary(Json::binary_t&) { return Scalar(nullptr); }

    bool start_object(std::size_t) {
        _lastNumber.reset();
        return Open(true);
    }
    bool start_array(std::size_t) {
        _lastNumber.reset();
        return Open(false);
    }
    bool end_object() {
        _lastNumber.reset();
        return Close();
    }
    bool end_array() {
        _lastNumber.reset();
        return Close();
    }

    bool key(Json::string_t& k) {
        _lastNumber.reset();
        if (_depth == 1) _key = k;
        return true;
    }

    // A number the text ends in may have been cut short (317 read as 31): not kept.
    void DropNumberCutAtTheEnd(std::string_view text) {
        // The error position counts bytes from 1 and can be one past the end. For {"a": 31 it is
        // 9, clamped to the 8 bytes there are, so text[end - 1] is the final 1 and "a" is dropped.
        // With a comma after 31 the last byte is no digit and "a" stays.
        size_t end = std::min(_errorAt, text.size());
        while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
        if (_lastNumber && end > 0 && std::isdigit(static_cast<unsigned char>(text[end - 1])))
            _out.members.erase(*_lastNumber);
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        _errorAt = position;
        std::string what = e.what();
        // Without "column " the inner find gives npos, the outer one then finds nothing, and the
        // message is kept whole.
        size_t colon = what.find(": ", what.find("column "));
        _out.problem =
            "byte " + std::to_string(position) + ": " + (colon == std::string::npos ? what : what.substr(colon + 2));
        return false;
    }

private:
    bool Open(bool object) {
        if (_depth == 0 && !object) {
            _out.problem = "not a JSON object";
            return false;
        }
        // Stored on opening, before the content is read, so a container cut short still appears as
        // null. Values inside it arrive at depth 2 or more and are skipped.
        if (_depth == 1) Keep(nullptr);  // a container member: marked, its content not kept
        ++_depth;
        return true;
    }
    bool Close() {
        --_depth;
        return true;
    }
    template <class T>
    bool Number(T v) {
        // Must be checked before Scalar, which stores the member. In {"a":5,"a":3 the second
        // number is not kept, so it is not remembered and the cut cannot erase the 5.
        const bool kept = _depth == 1 && !_out.members.contains(_key);
        const bool ok = Scalar(v);
        // Set after Scalar, since Scalar clears it.
        if (kept) _lastNumber = _key;
        return ok;
    }
    template <class T>
    bool Scalar(T&& v) {
        _lastNumber.reset();
        if (_depth == 0) {
            _out.problem = "not a JSON object";
            return false;
        }
        if (_depth == 1) Keep(Json(std::forward<T>(v)));
        return true;
    }
    void Keep(Json v) {
        if (_out.members.contains(_key)) {
            // A repeat does not stop the parse, and it does not replace a problem already noted.
            if (_out.problem.empty()) _out.problem = "the member '" + _key + "' is given twice";
            return;
        }
        _out.members[_key] = std::move(v);
    }

    JsonSalvage& _out;
    int _depth = 0;
    std::string _key;
    std::optional<std::string> _lastNumber;  // the member the last event kept, when a number
    size_t _errorAt = 0;
};

}  // namespace

JsonSalvage JsonSalvage::Read(std::string_view text) {
    JsonSalvage out;
    std::string clean = WithoutOverflowingNumbers(text);
    if (clean != text) out.problem = "a number is beyond the range of a double";
    Salvager salvager(out);
    // A parse that stops tells its own reason, over a milder one found before.
    if (!Json::sax_parse(clean, &salvager)) {
        if (out.problem.empty()) out.problem = "it is not JSON";
        // Needs the rewritten text, because the error position counts its bytes: 1e400 became
        // null, one byte shorter.
        salvager.DropNumberCutAtTheEnd(clean);
    }
    return out;
}

}  // namespace bs
