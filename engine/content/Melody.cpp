#include "engine/content/Melody.h"

#include <charconv>
#include <cmath>

#include "engine/io/AtomicFile.h"
#include "engine/io/Json.h"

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

// A refusal inside the reader, turned into the Error at its boundary.
struct Refusal {
    std::string reason;
    std::string pointer;
};

const Json& Member(const Json& object, const char* key, const std::string& where, const std::string& pointer) {
    auto it = object.find(key);
    if (it == object.end()) throw Refusal{"melody: " + where + " has no \"" + key + "\"", pointer};
    return *it;
}

double NumberMember(const Json& object, const char* key, const std::string& where, const std::string& pointer) {
    const Json& v = Member(object, key, where, pointer);
    if (!v.is_number()) throw Refusal{"melody: " + where + "." + key + " is not a number", pointer + "/" + key};
    return v.get<double>();
}

Melody Read(const Json& root) {
    if (!root.is_object()) throw Refusal{"melody: the document is not an object", ""};
    Melody m;
    const Json& instrument = Member(root, "instrument", "melody", "");
    if (!instrument.is_string()) throw Refusal{"melody: \"instrument\" is not a string", "/instrument"};
    m.instrument = instrument.get<std::string>();
    m.tempo = NumberMember(root, "tempo", "melody", "");
    if (!(m.tempo > 0)) throw Refusal{"melody: tempo must be positive", "/tempo"};
    const Json& notes = Member(root, "notes", "melody", "");
    if (!notes.is_array()) throw Refusal{"melody: \"notes\" is not an array", "/notes"};
    m.notes.reserve(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        const Json& n = notes[i];
        const std::string where = "notes[" + std::to_string(i) + "]";
        const std::string pointer = "/notes/" + std::to_string(i);
        if (!n.is_object()) throw Refusal{"melody: " + where + " is not an object", pointer};
        MelodyNote note;
        note.onset = NumberMember(n, "onset", where, pointer);
        note.length = NumberMember(n, "length", where, pointer);
        double number = NumberMember(n, "note", where, pointer);
        if (number != std::floor(number) || number < 0 || number > 127)
            throw Refusal{"melody: " + where + ".note must be a whole number 0..127", pointer + "/note"};
        if (note.onset < 0 || !(note.length > 0))
            throw Refusal{"melody: " + where + " needs onset >= 0 and length > 0", pointer};
        note.note = int(number);
        m.notes.push_back(note);
    }
    return m;
}

}  // namespace

std::string MelodyToJson(const Melody& melody) {
    std::string out = "{\n  \"instrument\": " + Json(melody.instrument).dump() + ",\n";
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

Result<Melody> MelodyFromJson(std::string_view json, const std::string& source) {
    Json root;
    std::string error;
    if (!ParseJson(json, root, error)) return Error::In(ErrorKind::Format, source, "melody: not valid JSON: " + error);
    try {
        return Read(root);
    } catch (const Refusal& r) {
        return Error::In(ErrorKind::Format, source, r.reason, r.pointer);
    }
}

Result<Done> WriteMelodyJson(const std::filesystem::path& path, const Melody& melody) {
    return AtomicFile::Save(path.string(), AsBytes(MelodyToJson(melody)));
}

Result<Melody> ReadMelodyJson(const std::filesystem::path& path) {
    return ReadWholeFile(path.string()).and_then([&](const std::string& text) { return MelodyFromJson(text, path.string()); });
}

}  // namespace bs::content
