/*
 * Parses JSON text into a tree of JsonValue, and quotes strings for JSON output. ParseJson runs a
 * recursive-descent Parser whose methods share one cursor; each consumes its own piece and leaves
 * the cursor just behind it for the next. The first problem throws ContentError with the byte
 * offset reached, so a partial tree is not returned. Strings are handled as bytes, and whether raw
 * ones form valid UTF-8 is not checked.
 */
#include "engine/content/MiniJson.h"

#include <charconv>
#include <cstdio>

#include "engine/content/ContentError.h"

namespace bs::content {

// Returns null both for a missing key and for a value that is not an object, so lookups need no
// type check first.
const JsonValue* JsonValue::Find(std::string_view key) const {
    if (!IsObject()) return nullptr;
    const auto& members = Members();
    auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

namespace {

// Holds a view and not a copy, so the text must stay alive while parsing runs. One instance parses
// one document.
class Parser {
public:
    explicit Parser(std::string_view text) : _text(text) {}

    JsonValue Document() {
        JsonValue v = Value(0);
        SkipSpace();
        // Trailing whitespace is fine, but a second value is not: "1 2" fails at offset 2.
        if (_pos != _text.size()) Fail("unexpected text after the document");
        return v;
    }

private:
    // Limits recursion and so the use of stack. The root is at depth 0, so a value inside 64
    // containers is still read and one inside 65 is refused.
    static constexpr int MAX_DEPTH = 64;

    [[noreturn]] void Fail(const std::string& why) const {
        throw ContentError("JSON: " + why + " at offset " + std::to_string(_pos));
    }
    void SkipSpace() {
        while (_pos < _text.size() &&
               (_text[_pos] == ' ' || _text[_pos] == '\t' || _text[_pos] == '\n' || _text[_pos] == '\r'))
            ++_pos;
    }
    // Skips whitespace even when the character is then not found; a false result has consumed
    // nothing else.
    bool Consume(char c) {
        SkipSpace();
        if (_pos < _text.size() && _text[_pos] == c) {
            ++_pos;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Consume(c)) Fail(std::string("expected '") + c + "'");
    }
    // Does not check what follows the word: for "truex" the x is left over, and the caller refuses
    // it.
    bool Keyword(std::string_view word) {
        if (_text.substr(_pos, word.size()) != word) return false;
        _pos += word.size();
        return true;
    }

    // The first character after whitespace decides the kind of value, so the parser never has to
    // back up.
    JsonValue Value(int depth) {
        if (depth > MAX_DEPTH) Fail("nesting too deep");
        SkipSpace();
        if (_pos >= _text.size()) Fail("unexpected end of text");
        char c = _text[_pos];
        if (c == '{') return ObjectValue(depth);
        if (c == '[') return ArrayValue(depth);
        if (c == '"') return JsonValue(StringValue());
        if (Keyword("true")) return JsonValue(true);
        if (Keyword("false")) return JsonValue(false);
        if (Keyword("null")) return JsonValue();
        if (c == '-' || (c >= '0' && c <= '9')) return JsonValue(NumberValue());
        Fail(std::string("unexpected character '") + c + "'");
    }

    JsonValue ObjectValue(int depth) {
        Expect('{');
        JsonValue::Object members;
        if (Consume('}')) return JsonValue(std::move(members));
        do {
            SkipSpace();
            // Also catches a trailing comma, since a member name must follow each one.
            if (_pos >= _text.size() || _text[_pos] != '"') Fail("expected a member name");
            std::string key = StringValue();
            Expect(':');
            // A repeated name replaces the earlier value: {"a":1,"a":2} keeps 2.
            members.insert_or_assign(std::move(key), Value(depth + 1));
        } while (Consume(','));
        Expect('}');
        return JsonValue(std::move(members));
    }

    JsonValue ArrayValue(int depth) {
        Expect('[');
        JsonValue::Array items;
        if (Consume(']')) return JsonValue(std::move(items));
        do {
            // In [1,] the value after the comma starts at ']', which Value refuses as an
            // unexpected character.
            items.push_back(Value(depth + 1));
        } while (Consume(','));
        Expect(']');
        return JsonValue(std::move(items));
    }

    double NumberValue() {
        // JSON's grammar is stricter than from_chars: no leading '+', no leading zeros, digits after '.'.
        size_t start = _pos;
        if (_text[_pos] == '-') ++_pos;
        // Returns how many digits it passed, so that each caller can insist on at least one.
        auto digits = [&] {
            size_t from = _pos;
            while (_pos < _text.size() && _text[_pos] >= '0' && _text[_pos] <= '9') ++_pos;
            return _pos - from;
        };
        // A leading zero stands alone: for 012 the number ends after the 0, and the leftover 1 is
        // refused by the caller.
        if (_pos < _text.size() && _text[_pos] == '0') {
            ++_pos;
        } else if (digits() == 0) {
            Fail("malformed number");
        }
        if (_pos < _text.size() && _text[_pos] == '.') {
            ++_pos;
            if (digits() == 0) Fail("malformed number");
        }
        if (_pos < _text.size() && (_text[_pos] == 'e' || _text[_pos] == 'E')) {
            ++_pos;
            if (_pos < _text.size() && (_text[_pos] == '+' || _text[_pos] == '-')) ++_pos;
            if (digits() == 0) Fail("malformed number");
        }
        double value = 0;
        // The characters have already passed the grammar, so what can still fail is the range, as
        // with 1e999.
        auto res = std::from_chars(_text.data() + start, _text.data() + _pos, value);
        if (res.ec != std::errc()) Fail("number out of range");
        return value;
    }

    // Writes one to four bytes depending on the size of the code point: 0xE9 becomes 0xC3 0xA9.
    // Surrogates do not get here, because StringValue combines or refuses them first.
    static void PutUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    uint32_t Hex4() {
        if (_pos + 4 > _text.size()) Fail("truncated \\u escape");
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            // Advances before testing, so the offset in the message is one past the bad digit.
            char h = _text[_pos++];
            v <<= 4;
            if (h >= '0' && h <= '9') v |= uint32_t(h - '0');
            else if (h >= 'a' && h <= 'f') v |= uint32_t(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') v |= uint32_t(h - 'A' + 10);
            else Fail("bad \\u escape");
        }
        return v;
    }

    // Expects the cursor on the opening quote, which both callers have checked, and leaves it
    // after the closing one. Returns the text with escapes decoded.
    std::string StringValue() {
        ++_pos;  // opening quote
        std::string out;
        while (true) {
            if (_pos >= _text.size()) Fail("unterminated string");
            char c = _text[_pos++];
            if (c == '"') return out;
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // UTF-8 text would be refused as control characters.
            if (uint8_t(c) < 0x20) Fail("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (_pos >= _text.size()) Fail("unterminated string");
            char e = _text[_pos++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp = Hex4();
                    // Escapes hold UTF-16 units, so a character above 0xFFFF comes as a high
                    // surrogate that a second escape must follow at once.
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        if (!Keyword("\\u")) Fail("unpaired surrogate");
                        uint32_t lo = Hex4();
                        if (lo < 0xDC00 || lo >= 0xE000) Fail("unpaired surrogate");
                        // Each half supplies ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp < 0xE000) {
                        // A low surrogate with no high one before it.
                        Fail("unpaired surrogate");
                    }
                    PutUtf8(out, cp);
                    break;
                }
                default: Fail(std::string("bad escape '\\") + e + "'");
            }
        }
    }

    std::string_view _text;
    size_t _pos = 0;
};

}  // namespace

JsonValue ParseJson(std::string_view text) { return Parser(text).Document(); }

// The result includes the surrounding quotes. Bytes from 0x20 up, other than the quote and the
// backslash, pass through unchanged, so UTF-8 text is not turned into escapes.
std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (uint8_t(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(uint8_t(c)));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace bs::content
