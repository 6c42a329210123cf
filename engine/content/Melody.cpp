/*
 * Converts a melody to and from JSON, as text and as files. Writing assembles the text directly,
 * one note per line. Reading feeds parser events to MelodyReader, which fills a melody of its own
 * and keeps going after a bad member; Verdict then hands the melody over or returns one refusal.
 * Only when the event stream itself fails is the text parsed a second time, to get a message for
 * the syntax error.
 */
#include "engine/content/Melody.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/io/AtomicFile.h"
#include "engine/io/Json.h"

namespace bs::content {

namespace {

// Shortest text that reads back as the same double.
std::string Number(double v) {
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out and
    // the result code needs no check.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    // Keeps whole numbers recognisable as floating point: 120 becomes 120.0, while 0.5 and 1e+30
    // already hold a '.' or an 'e'.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// A refusal, with the JSON pointer of the member at fault.
struct Refusal {
    std::string reason;
    std::string pointer;
};

// What the last occurrence of a member turned out to be. Wrong stands for any kind that member
// does not accept.
enum class Seen { Absent, Wrong, Number, String, Array };

// The melody read straight from nlohmann's event stream, with no document in between. What the file
// gets wrong is noted as it streams by and judged at the end in a fixed order (instrument, tempo,
// notes, then each note), so a syntax error anywhere wins and the reason does not depend on member
// order. Unknown members are skipped; a member given twice: the last one counts.
class MelodyReader : public nlohmann::json_sax<nlohmann::json> {
public:
    // Call it once, after a successful parse: success moves the melody out, while a refusal leaves
    // out untouched.
    std::optional<Refusal> Verdict(Melody& out) {
        // A bare top-level value such as 5 never reaches Open, so the flag is still false and it
        // is refused here too.
        if (!_rootIsObject) return Refusal{"melody: the document is not an object", ""};
        if (_instrument == Seen::Absent) return Refusal{"melody: melody has no \"instrument\"", ""};
        if (_instrument != Seen::String) return Refusal{"melody: \"instrument\" is not a string", "/instrument"};
        if (_tempo == Seen::Absent) return Refusal{"melody: melody has no \"tempo\"", ""};
        if (_tempo != Seen::Number) return Refusal{"melody: melody.tempo is not a number", "/tempo"};
        if (!(_melody.tempo > 0)) return Refusal{"melody: tempo must be positive", "/tempo"};
        if (_notes == Seen::Absent) return Refusal{"melody: melody has no \"notes\"", ""};
        if (_notes != Seen::Array) return Refusal{"melody: \"notes\" is not an array", "/notes"};
        if (_noteRefusal) return _noteRefusal;
        out = std::move(_melody);
        return std::nullopt;
    }

    bool null() override { return Value(Seen::Wrong, 0, nullptr); }
    bool boolean(bool) override { return Value(Seen::Wrong, 0, nullptr); }
    // Integers and floats are treated alike, so 120 and 120.0 give the same tempo.
    bool number_integer(number_integer_t v) override { return Value(Seen::Number, double(v), nullptr); }
    bool number_unsigned(number_unsigned_t v) override { return Value(Seen::Number, double(v), nullptr); }
    bool number_float(number_float_t v, const string_t&) override { return Value(Seen::Number, v, nullptr); }
    bool string(string_t& v) override { return Value(Seen::String, 0, &v); }
    bool binary(binary_t&) override { return Value(Seen::Wrong, 0, nullptr); }
    bool key(string_t& k) override {
        // One key is enough, without a stack: it is consulted only for the value that directly
        // follows it, before a nested key can replace it.
        _key = k;
        return true;
    }
    bool start_object(std::size_t) override { return Open(false); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    // Returning false ends the parse and makes sax_parse report failure; the message is not kept
    // here.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // Where the stream is: 1 inside the root object, 2 inside "notes", 3 inside one note; deeper (or
    // inside a member we skip) is only counted.
    bool Open(bool array) {
        ++_depth;
        if (_depth == 1) {
            _rootIsObject = !array;
            if (array) _skipFrom = 1;
        } else if (_skipFrom) {
        } else if (_depth == 2 && _key == "notes" && array) {
            _notes = Seen::Array;
            // A repeated "notes" array starts over, so the notes, refusal and index left by the
            // earlier one must go.
            _melody.notes.clear();
            _noteRefusal.reset();
            _noteIndex = 0;
        } else if (_depth == 2) {
            // These members hold an object or array they should not. For "notes" that means an
            // object, since an array was taken by the branch above.
            if (_key == "instrument") _instrument = Seen::Wrong;
            if (_key == "tempo") _tempo = Seen::Wrong;
            if (_key == "notes") _notes = Seen::Wrong;
            _skipFrom = 2;
        } else if (_depth == 3 && !array) {
            // Starts with all fields absent, so a missing member cannot inherit the previous
            // note's value.
            _note = {};
        } else {
            // Depth 3 here is an array used as a note; depth 4 is a container used as a note's
            // member, as in {"onset": [1]}.
            if (_depth == 3) NoteRefusal(" is not an object", "");
            if (_depth == 4) Field(Seen::Wrong, 0);
            _skipFrom = _depth;
        }
        return true;
    }

    bool Close() {
        // Runs before _depth is lowered, so this matches only the end of the container where
        // skipping began; ends of deeper ones just lower the depth.
        if (_skipFrom == _depth) {
            _skipFrom = 0;
            if (_depth == 3) ++_noteIndex;  // a skipped element of "notes" still counts
        } else if (!_skipFrom && _depth == 3) {
            FinishNote();
            ++_noteIndex;
        }
        --_depth;
        return true;
    }

    bool Value(Seen kind, double number, const std::string* text) {
        if (_depth == 0) return true;  // a bare value at the top: not an object
        if (_skipFrom) return true;
        if (_depth == 1) {
            if (_key == "instrument") {
                _instrument = kind == Seen::String ? Seen::String : Seen::Wrong;
                if (text) _melody.instrument = *text;
            } else if (_key == "tempo") {
                // State and value are overwritten together, so a wrong "tempo" followed by a
                // second one of 90 is accepted as 90.
                _tempo = kind == Seen::Number ? Seen::Number : Seen::Wrong;
                _melody.tempo = number;
            } else if (_key == "notes") {
                _notes = Seen::Wrong;
            }
        } else if (_depth == 2) {
            NoteRefusal(" is not an object", "");
            // A bare value in "notes" still takes up an index, so later messages point at the
            // right element.
            ++_noteIndex;
        } else if (_depth == 3) {
            Field(kind, number);
        }
        return true;
    }

    void Field(Seen kind, double number) {
        // Slot numbers must match the order of KEYS in FinishNote.
        int slot = _key == "onset" ? 0 : _key == "length" ? 1 : _key == "note" ? 2 : -1;
        if (slot < 0) return;
        _note.seen[slot] = kind == Seen::Number ? Seen::Number : Seen::Wrong;
        _note.value[slot] = number;
    }

    // Appends the finished note or records why it is refused. Missing and mistyped members are
    // reported in KEYS order, so {"note": "x"} is refused for having no onset.
    void FinishNote() {
        static const char* const KEYS[3] = {"onset", "length", "note"};
        for (int i = 0; i < 3; ++i) {
            if (_note.seen[i] == Seen::Absent) return NoteRefusal(std::string(" has no \"") + KEYS[i] + "\"", "");
            if (_note.seen[i] != Seen::Number)
                return NoteRefusal(std::string(".") + KEYS[i] + " is not a number", std::string("/") + KEYS[i]);
        }
        const double number = _note.value[2];
        // Must come before the cast to int, which would silently cut 60.5 down to 60.
        if (number != std::floor(number) || number < 0 || number > 127)
            return NoteRefusal(".note must be a whole number 0..127", "/note");
        const MelodyNote note{_note.value[0], _note.value[1], int(number)};
        if (note.onset < 0 || !(note.length > 0)) return NoteRefusal(" needs onset >= 0 and length > 0", "");
        _melody.notes.push_back(note);
    }

    // Keeps the first refusal only, which is the one with the lowest index. Index 2 with member
    // "/note" gives the pointer /notes/2/note.
    void NoteRefusal(const std::string& what, const std::string& member) {
        if (_noteRefusal) return;
        const std::string index = std::to_string(_noteIndex);
        _noteRefusal = Refusal{"melody: notes[" + index + "]" + what, "/notes/" + index + member};
    }

    struct NoteFields {
        Seen seen[3] = {Seen::Absent, Seen::Absent, Seen::Absent};
        double value[3] = {0, 0, 0};
    };

    Melody _melody;
    bool _rootIsObject = false;
    Seen _instrument = Seen::Absent, _tempo = Seen::Absent, _notes = Seen::Absent;
    std::optional<Refusal> _noteRefusal;
    NoteFields _note;
    // Counts refused elements as well, so it can run ahead of _melody.notes.size().
    size_t _noteIndex = 0;
    int _depth = 0;
    int _skipFrom = 0;  // the depth of the member being skipped, 0 when none
    std::string _key;
};

}  // namespace

std::string MelodyToJson(const Melody& melody) {
    // Only the instrument name needs escaping, which dump() does along with the quotes.
    std::string out = "{\n  \"instrument\": " + Json(melody.instrument).dump() + ",\n";
    out += "  \"tempo\": " + Number(melody.tempo) + ",\n  \"notes\": [";
    for (size_t i = 0; i < melody.notes.size(); ++i) {
        const auto& n = melody.notes[i];
        // The comma goes in front of every note but the first, so none trails after the last.
        out += i ? ",\n    " : "\n    ";
        out += "{\"onset\": " + Number(n.onset) + ", \"length\": " + Number(n.length) +
               ", \"note\": " + std::to_string(n.note) + "}";
    }
    out += melody.notes.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

Result<Melody> MelodyFromJson(std::string_view json, const std::string& source) {
    MelodyReader reader;
    if (!nlohmann::json::sax_parse(json.begin(), json.end(), &reader)) {
        // The reader kept no error text, so ParseJson goes over the same input again to supply it.
        Json checked;
        std::string error;
        if (ParseJson(json, checked, error)) error = "syntax error";  // refused by the stream alone
        return Error::In(ErrorKind::Format, source, "melody: not valid JSON: " + error);
    }
    Melody melody;
    if (std::optional<Refusal> refusal = reader.Verdict(melody))
        return Error::In(ErrorKind::Format, source, refusal->reason, refusal->pointer);
    return melody;
}

Result<Done> WriteMelodyJson(const std::filesystem::path& path, const Melody& melody) {
    // The JSON text is a temporary that lives until Save returns, so a view of its bytes stays
    // valid during the call.
    return AtomicFile::Save(path.string(), AsBytes(MelodyToJson(melody)));
}

Result<Melody> ReadMelodyJson(const std::filesystem::path& path) {
    return ReadWholeFile(path.string()).and_then([&](const std::string& text) { return MelodyFromJson(text, path.string()); });
}

}  // namespace bs::content
