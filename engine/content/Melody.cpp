#include "engine/content/Melody.h"

#include <charconv>
#include <cmath>

#include "engine/content/ContentError.h"
#include "engine/content/FileBytes.h"
#include "engine/content/MiniJson.h"

namespace bs::content {

namespace {

// Shortest text that reads back as the same double.
std::string Number(double v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

const JsonValue& Member(const JsonValue& object, std::string_view key, const std::string& where) {
    const JsonValue* v = object.Find(key);
    if (!v) throw ContentError("melody: " + where + " has no \"" + std::string(key) + "\"");
    return *v;
}

double NumberMember(const JsonValue& object, std::string_view key, const std::string& where) {
    const JsonValue& v = Member(object, key, where);
    if (!v.IsNumber()) throw ContentError("melody: " + where + "." + std::string(key) + " is not a number");
    return v.Number();
}

}  // namespace

std::string MelodyToJson(const Melody& melody) {
    std::string out = "{\n  \"instrument\": " + JsonQuote(melody.instrument) + ",\n";
    out += "  \"tempo\": " + Number(melody.tempo) + ",\n  \"notes\": [";
    for (size_t i = 0; i < melody.notes.size(); ++i) {
        const auto& n = melody.notes[i];
        out += i ? ",\n    " : "\n    ";
        out += "{\"onset\": " + Number(n.onset) + ", \"length\": " + Number(n.length) +
               ", \"note\": " + std::to_string(n.note) + "}";
    }
    out += melody.notes.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

Melody MelodyFromJson(std::string_view json) {
    JsonValue root = ParseJson(json);
    if (!root.IsObject()) throw ContentError("melody: the document is not an object");
    Melody m;
    const JsonValue& instrument = Member(root, "instrument", "melody");
    if (!instrument.IsString()) throw ContentError("melody: \"instrument\" is not a string");
    m.instrument = instrument.String();
    m.tempo = NumberMember(root, "tempo", "melody");
    if (!(m.tempo > 0)) throw ContentError("melody: tempo must be positive");
    const JsonValue& notes = Member(root, "notes", "melody");
    if (!notes.IsArray()) throw ContentError("melody: \"notes\" is not an array");
    for (size_t i = 0; i < notes.Items().size(); ++i) {
        const JsonValue& n = notes.Items()[i];
        std::string where = "notes[" + std::to_string(i) + "]";
        if (!n.IsObject()) throw ContentError("melody: " + where + " is not an object");
        MelodyNote note;
        note.onset = NumberMember(n, "onset", where);
        note.length = NumberMember(n, "length", where);
        double number = NumberMember(n, "note", where);
        if (number != std::floor(number) || number < 0 || number > 127)
            throw ContentError("melody: " + where + ".note must be a whole number 0..127");
        if (note.onset < 0 || !(note.length > 0))
            throw ContentError("melody: " + where + " needs onset >= 0 and length > 0");
        note.note = int(number);
        m.notes.push_back(note);
    }
    return m;
}

void WriteMelodyJson(const std::filesystem::path& path, const Melody& melody) {
    WriteFileText(path, MelodyToJson(melody));
}

Melody ReadMelodyJson(const std::filesystem::path& path) {
    auto bytes = ReadFileBytes(path);
    try {
        return MelodyFromJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const ContentError& e) {
        throw ContentError(path.string() + ": " + e.what());
    }
}

}  // namespace bs::content
