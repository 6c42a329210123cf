// Rig files: JSON, UTF-8. Units are UI units with the origin at the feet centre and y up; angles
// are degrees, counter-clockwise. Members marked * are required; unknown members are errors, so
// a typo never passes silently.
//
// {
//   "name": "Tuba",                          the rig's name; defaults to the file name
//   "bones": [                               * at least one; any order, parents need not come first
//     {"name"*, "parent": "torso" | null, "x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1}
//   ],
//   "slots": [                               drawn back to front by "order", ties in file order
//     {"name"*, "bone"*, "order": 0, "color": "#rrggbb" | "#rrggbbaa" | [r, g, b] | [r, g, b, a],
//      "shape"*: one of
//        {"type": "rect", "x", "y", "w"*, "h"*, "radius"}          centre x, y; optional corner radius
//        {"type": "ellipse", "x", "y", "rx"*, "ry"*, "segments"}   3..256 segments, default 32
//        {"type": "polygon", "points"*: [x0, y0, x1, y1, ...]}     a simple outline, either winding
//        {"type": "sprite", "image"*: "path/in/assets.png", "x", "y", "w"*, "h"*}
//     }
//   ],
//   "animations": [                          index 0 idle, index 1 playing, for the musicians
//     {"name"*, "duration", "loop": true,
//      "timelines": [{"bone"*, "property"*: "rotate" | "translate" | "scale",
//                     "keys"*: [{"time"*, "value"*, "curve": "linear" | "stepped" | "smooth"}]}]}
//   ]
// }
//
// Colour arrays are 0..1. Timeline values are relative to the setup pose: rotate adds degrees (a
// number), translate adds units ([x, y]), scale multiplies (a number for both axes, or [x, y]). A
// key's curve shapes the way to the next key ("smooth" eases in and out). Keys are in time order
// within 0..duration; the duration defaults to the last key's time. Numbers are finite and at most 1e6
// in size, and no pose may carry a bone farther than MAX_RIG_REACH (RigReach.h) from the origin.
#include "engine/rig/RigParser.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <nlohmann/json.hpp>

#include "engine/io/AtomicFile.h"
#include "engine/io/TextPosition.h"
#include "engine/rig/RigMesh.h"
#include "engine/rig/RigReach.h"

namespace bs {

namespace {

using Json = nlohmann::json;

constexpr int MAX_NESTING = 64;
constexpr double MAX_COORDINATE = 1e6;
constexpr int MAX_ELLIPSE_SEGMENTS = 256;
// Outlines are triangulated by ear clipping (quadratic in the points) while the rig loads; the musicians'
// outlines have a few dozen points.
constexpr size_t MAX_POLYGON_POINTS = 1024;

// Thrown by Fail at any depth of the parse and caught in ParseRig, which adds the source and turns
// it into a returned error. It does not derive from std::exception.
struct FormatError {
    std::string location;
    std::string reason;
};

// [[noreturn]] is what lets functions such as ParseColor, Property and KeyValue end in a call to
// Fail without returning a value.
[[noreturn]] void Fail(const std::string& location, std::string reason) { throw FormatError{location, std::move(reason)}; }

// Extends the path shown in messages: "bones[2]" and "name" give "bones[2].name", while an empty
// loc, the document root, gives just "name".
std::string Member(const std::string& loc, std::string_view key) {
    return loc.empty() ? std::string(key) : loc + "." + std::string(key);
}
std::string Index(const std::string& loc, size_t i) { return loc + "[" + std::to_string(i) + "]"; }

// 3, 0.5, 1.25: how a person would write the number.
std::string Format(float f) {
    // A stream keeps six significant digits and drops trailing zeros; std::to_string would print
    // 0.5 as 0.500000.
    std::ostringstream out;
    out << f;
    return out.str();
}

// 1e+12, 3.5e+09: a reach in a message.
std::string FormatReach(double d) {
    std::ostringstream out;
    out.precision(3);
    out << d;
    return out.str();
}

std::string KindOf(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "true or false";
        // Signed, unsigned and floating values have separate type codes in the library and all
        // land here.
        default:
            return "a number";
    }
}

// Must get the full list of members the caller reads, so a new member has to be added here as well
// as where it is read. Json keeps object keys sorted, so of several unknown members the first by
// key is reported, not the first in the file.
void CheckMembers(const Json& obj, const std::string& loc, std::initializer_list<std::string_view> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            Fail(Member(loc, it.key()), "unknown member '" + it.key() + "'");
}

const Json& RequireObject(const Json& v, const std::string& loc) {
    if (!v.is_object()) Fail(loc, "expected an object, found " + KindOf(v));
    return v;
}

// Null means the member is absent. A member present with the JSON value null is still found, so it
// fails the type check of whoever reads it, unless the caller tests for null as ParseBones does
// for "parent".
const Json* Find(const Json& obj, std::string_view key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Reports the enclosing object's location, since a missing member has no place of its own.
const Json& Require(const Json& obj, std::string_view key, const std::string& loc) {
    const Json* v = Find(obj, key);
    if (!v) Fail(loc, "missing member '" + std::string(key) + "'");
    return *v;
}

float Number(const Json& v, const std::string& loc) {
    if (!v.is_number()) Fail(loc, "bad number: expected a number, found " + KindOf(v));
    // The range is checked as a double, before narrowing: 1e300 is finite here but does not fit a
    // float. Exactly 1e6 and -1e6 pass.
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > MAX_COORDINATE) Fail(loc, "bad number: " + v.dump() + " is out of range");
    return float(d);
}

float OptionalNumber(const Json& obj, std::string_view key, const std::string& loc, float fallback) {
    const Json* v = Find(obj, key);
    return v ? Number(*v, Member(loc, key)) : fallback;
}

float PositiveNumber(const Json& obj, std::string_view key, const std::string& loc) {
    std::string at = Member(loc, key);
    float f = Number(Require(obj, key, loc), at);
    // Tests the narrowed float, so a value such as 1e-60, which becomes 0 as a float, is refused
    // along with zero and negatives.
    if (f <= 0) Fail(at, "bad number: " + std::string(key) + " must be above 0");
    return f;
}

// Number has already limited the size to 1e6, which fits an int and which a float represents
// exactly, so the cast loses nothing. 3.0 is accepted as 3; 3.5 is refused.
int WholeNumber(const Json& v, const std::string& loc) {
    float f = Number(v, loc);
    if (std::floor(f) != f) Fail(loc, "bad number: expected a whole number, found " + v.dump());
    return int(f);
}

std::string String(const Json& v, const std::string& loc) {
    if (!v.is_string()) Fail(loc, "expected a string, found " + KindOf(v));
    return v.get<std::string>();
}

std::string Name(const Json& obj, const std::string& loc) {
    std::string name = String(Require(obj, "name", loc), Member(loc, "name"));
    if (name.empty()) Fail(Member(loc, "name"), "the name is empty");
    return name;
}

const Json& OptionalArray(const Json& obj, std::string_view key, const std::string& loc) {
    // Static because a reference to it is returned; a local array would be gone by the time the
    // caller loops over it. Callers can then treat a missing member and an empty array alike.
    static const Json EMPTY = Json::array();
    const Json* v = Find(obj, key);
    if (!v) return EMPTY;
    if (!v->is_array()) Fail(Member(loc, key), "expected an array, found " + KindOf(*v));
    return *v;
}

// Returns 0 to 15, or -1 for a character that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color ParseColor(const Json& v, const std::string& loc) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float channels[4] = {1, 1, 1, 1};
            bool ok = true;
            // Two digits per channel, starting after the '#'. Lengths 7 and 9 leave an even number
            // of digits, so i + 1 stays inside the string and c ends at 2 or 3. "#ff8000" gives
            // 255/255 = 1, 128/255 = about 0.502 and 0, with alpha left at 1.
            for (size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
                int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                // A bad digit only clears ok; the channel computed from -1 is never used, because
                // the code then falls through to Fail.
                ok = ok && hi >= 0 && lo >= 0;
                channels[c] = float(hi * 16 + lo) / 255.0f;
            }
            if (ok) return {channels[0], channels[1], channels[2], channels[3]};
        }
        Fail(loc, "bad colour '" + s + "': expected \"#rrggbb\" or \"#rrggbbaa\"");
    }
    // Three numbers leave the alpha at its initial 1. An array of another length falls through to
    // the last Fail.
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float channels[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            channels[i] = Number(v[i], Index(loc, i));
            if (channels[i] < 0 || channels[i] > 1) Fail(Index(loc, i), "bad number: colour channels are 0..1");
        }
        return {channels[0], channels[1], channels[2], channels[3]};
    }
    Fail(loc, "bad colour: expected \"#rrggbb\" or [r, g, b, a], found " + KindOf(v));
}

// Reads the type first, because the allowed members depend on it; each branch then checks its own
// list. The mesh is built before returning, so a shape that comes back has its triangles.
RigShape ParseShape(const Json& v, const std::string& loc) {
    RequireObject(v, loc);
    RigShape s;
    std::string type = String(Require(v, "type", loc), Member(loc, "type"));
    if (type == "rect") {
        CheckMembers(v, loc, {"type", "x", "y", "w", "h", "radius"});
        s.type = RigShapeType::Rect;
        s.size = {PositiveNumber(v, "w", loc), PositiveNumber(v, "h", loc)};
        s.cornerRadius = OptionalNumber(v, "radius", loc, 0);
        if (s.cornerRadius < 0) Fail(Member(loc, "radius"), "bad number: the corner radius is below 0");
    } else if (type == "ellipse") {
        CheckMembers(v, loc, {"type", "x", "y", "rx", "ry", "segments"});
        s.type = RigShapeType::Ellipse;
        s.size = {PositiveNumber(v, "rx", loc), PositiveNumber(v, "ry", loc)};
        // Set before looking for the member, so an ellipse without "segments" still has a usable
        // count.
        s.segments = RIG_DEFAULT_ELLIPSE_SEGMENTS;
        if (const Json* seg = Find(v, "segments")) {
            s.segments = WholeNumber(*seg, Member(loc, "segments"));
            if (s.segments < 3 || s.segments > MAX_ELLIPSE_SEGMENTS)
                Fail(Member(loc, "segments"), "bad number: an ellipse has 3 to 256 segments");
        }
    } else if (type == "polygon") {
        CheckMembers(v, loc, {"type", "points"});
        s.type = RigShapeType::Polygon;
        std::string at = Member(loc, "points");
        const Json& pts = Require(v, "points", loc);
        if (!pts.is_array()) Fail(at, "expected an array of numbers, found " + KindOf(pts));
        // The size counts numbers, not points: 6 numbers are 3 points, and an odd count would
        // leave an x without its y. The reading loop below relies on this when it takes pts[i +
        // 1].
        if (pts.size() % 2 != 0 || pts.size() < 6)
            Fail(at, "a polygon needs at least 3 points given as x, y pairs (found " + std::to_string(pts.size()) +
                         " numbers)");
        // Checked before any point is converted or triangulated, so an oversized outline is
        // refused early. 2048 numbers, or 1024 points, still pass.
        if (pts.size() / 2 > MAX_POLYGON_POINTS)
            Fail(at, "a polygon has at most " + std::to_string(MAX_POLYGON_POINTS) + " points (found " +
                         std::to_string(pts.size() / 2) + ")");
        for (size_t i = 0; i < pts.size(); i += 2)
            s.points.push_back({Number(pts[i], Index(at, i)), Number(pts[i + 1], Index(at, i + 1))});
    } else if (type == "sprite") {
        CheckMembers(v, loc, {"type", "image", "x", "y", "w", "h"});
        s.type = RigShapeType::Sprite;
        s.image = String(Require(v, "image", loc), Member(loc, "image"));
        // Only emptiness is checked at this point; whether the path leads to an image is not
        // looked at in this function.
        if (s.image.empty()) Fail(Member(loc, "image"), "the image path is empty");
        s.size = {PositiveNumber(v, "w", loc), PositiveNumber(v, "h", loc)};
    } else {
        Fail(Member(loc, "type"), "unknown shape type '" + type + "' (expected rect, ellipse, polygon or sprite)");
    }
    // Polygons carry their position in the points and refuse "x" and "y" as unknown members, so
    // their centre keeps its default. The other three types share this line.
    if (s.type != RigShapeType::Polygon) s.center = {OptionalNumber(v, "x", loc, 0), OptionalNumber(v, "y", loc, 0)};
    // Has to come after every authored field is set, since the triangles are computed from them.
    std::string meshError = BuildShapeMesh(s);
    // A polygon's mesh can fail because of its outline, so the message points at the points; for
    // other types it points at the whole shape.
    if (!meshError.empty()) Fail(s.type == RigShapeType::Polygon ? Member(loc, "points") : loc, meshError);
    return s;
}

std::string LineColumn(std::string_view text, size_t offset) { return LineAndColumn(text, offset); }

// nlohmann's parser recurses per level: refuse absurd nesting before it can exhaust the stack.
std::string CheckNesting(std::string_view text) {
    // Returns an empty string when the depth is acceptable, otherwise the position of the bracket
    // that goes too deep. Scanning bytes is enough for UTF-8, because bytes of multi-byte
    // characters are 0x80 or above and never equal a quote, backslash or bracket.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string and brackets
            // after it are still seen as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 64th open level passes and the 65th is refused.
            if (++depth > MAX_NESTING) return LineColumn(text, i);
        } else if (c == ']' || c == '}') {
            // Kinds of bracket are not matched here, and a stray closer can take the depth below
            // 0. Such text is malformed, and the JSON parser stops at it.
            --depth;
        }
    }
    return {};
}

// The part of a library message after its "[json.exception...] parse error at ...: " prefix.
std::string Detail(const std::string& what) {
    // For a syntax error, the text from "syntax error" onwards is kept, which also drops the
    // library's own line and column; ParseRig supplies the position itself.
    size_t at = what.find("syntax error");
    if (at != std::string::npos) return what.substr(at);
    // Other messages lose only the bracketed tag: "[json.exception.out_of_range.406] number
    // overflow parsing '1e999'" becomes "number overflow parsing '1e999'". The 2 is the length of
    // "] ".
    at = what.find("] ");
    return at == std::string::npos ? what : what.substr(at + 2);
}

// Names from the file can hold line breaks and other control characters: a message stays one line.
std::string OneLine(const std::string& text) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    // Iterating as unsigned char keeps UTF-8 bytes from 0x80 up out of the < 0x20 test, where a
    // signed char would be negative, and keeps c >> 4 a valid index into HEX. Those bytes are
    // copied unchanged, while 0x1b is written as \x1b.
    for (unsigned char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f)
            out += std::string("\\x") + HEX[c >> 4] + HEX[c & 15];
        else
            out += char(c);
    }
    return out;
}

// Builds the error for both bad content and unreadable files. The message reads "source: location:
// reason", and the location part is left out when it is empty.
RigLoadResult Failure(std::string_view source, std::string location, std::string reason,
                      ErrorKind kind = ErrorKind::Format) {
    location = OneLine(location);
    reason = OneLine(reason);
    // Built before the next line moves location and reason away.
    std::string message = std::string(source) + ": " + (location.empty() ? "" : location + ": ") + reason;
    return Error{kind, std::move(message), std::string(source), std::move(location), std::move(reason)};
}

}  // namespace

// Reads a parsed document into RigData (a friend of it).
class RigFileParser {
public:
    // One parser serves one document: _boneFileIndex is only appended to, so a second Parse on the
    // same object would mix the indices of two rigs. ParseRig makes a new one per call.
    explicit RigFileParser(std::string_view source) : _source(source) {}

    // The order of the steps matters. Slots and timelines look up bones by name in d, so bones
    // come first, and the reach check needs the finished bones and animations. An error in any
    // step throws, and the partly filled d is dropped.
    RigData Parse(const Json& root) {
        RequireObject(root, "");
        CheckMembers(root, "", {"name", "bones", "slots", "animations"});
        RigData d;
        d._assetPath = _source;
        // Without a "name", the source's file stem is used: "rigs/Tuba.json" gives "Tuba".
        if (const Json* name = Find(root, "name"))
            d._name = String(*name, "name");
        else
            d._name = std::filesystem::path(_source).stem().string();
        ParseBones(root, d);
        ParseSlots(root, d);
        ParseAnimations(root, d);
        CheckReach(d);
        return d;
    }

private:
    // Works in two stages. The first reads every bone in file order into read, with the parent
    // still a name; the second resolves parents to file indices and copies the bones into d with
    // parents first. read, parentNames, parentOf and newIndex are all indexed by file position,
    // while d._bones and the parent stored in it use the new order.
    void ParseBones(const Json& root, RigData& d) {
        const Json& bones = Require(root, "bones", "");
        if (!bones.is_array()) Fail("bones", "expected an array, found " + KindOf(bones));
        if (bones.empty()) Fail("bones", "a rig needs at least one bone");

        std::vector<RigBone> read;
        std::vector<std::string> parentNames;
        for (size_t i = 0; i < bones.size(); ++i) {
            std::string loc = Index("bones", i);
            const Json& j = RequireObject(bones[i], loc);
            CheckMembers(j, loc, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"});
            RigBone bone;
            bone.name = Name(j, loc);
            // Names must be unique because parents, slots and timelines refer to bones by name.
            for (auto& other : read)
                if (other.name == bone.name) Fail(Member(loc, "name"), "a second bone named '" + bone.name + "'");
            bone.position = {OptionalNumber(j, "x", loc, 0), OptionalNumber(j, "y", loc, 0)};
            bone.rotation = OptionalNumber(j, "rotation", loc, 0);
            bone.scale = {OptionalNumber(j, "scaleX", loc, 1), OptionalNumber(j, "scaleY", loc, 1)};
            const Json* parent = Find(j, "parent");
            // A missing parent, null and "" all end up as an empty string, which marks a root. It
            // cannot clash with a real bone, because Name refuses empty names.
            parentNames.push_back(parent && !parent->is_null() ? String(*parent, Member(loc, "parent")) : "");
            read.push_back(std::move(bone));
        }

        // Resolve parents by name, then refuse cycles before ordering parents first.
        size_t n = read.size();
        std::vector<int> parentOf(n, -1);
        for (size_t i = 0; i < n; ++i) {
            if (parentNames[i].empty()) continue;
            // Searches the complete list, so a bone may name a parent that comes later in the
            // file.
            auto it = std::find_if(read.begin(), read.end(), [&](const RigBone& b) { return b.name == parentNames[i]; });
            if (it == read.end())
                Fail(Member(Index("bones", i), "parent"),
                     "bone '" + read[i].name + "' names a missing parent bone '" + parentNames[i] + "'");
            parentOf[i] = int(it - read.begin());
        }
        // Has to run before the ordering loop below, which would never finish if bones formed a
        // cycle, since none of them could be placed.
        for (size_t i = 0; i < n; ++i) {
            std::string chain = read[i].name;
            int at = parentOf[i];
            // Climbs from bone i until a root, where at is -1. Reaching i again is a cycle through
            // i. The step limit handles a bone that leads into a cycle without being part of it:
            // with a under b, b under c and c under b, the walk from a never returns to a and is
            // stopped once steps exceeds n.
            for (size_t steps = 0; at >= 0; ++steps, at = parentOf[size_t(at)]) {
                chain += " -> " + read[size_t(at)].name;
                if (size_t(at) == i || steps > n)
                    Fail(Member(Index("bones", i), "parent"), "parent cycle: " + chain);
            }
        }
        std::vector<int> newIndex(n, -1);
        // Each pass places the bones whose parent already has a new index. With no cycles, every
        // pass places at least one, so the loop ends. For hand (parent arm), arm (parent torso),
        // torso, the passes place torso as 0, arm as 1 and hand as 2, so newIndex is {2, 1, 0}. A
        // file that already lists parents first keeps its order in a single pass.
        while (d._bones.size() < n)
            for (size_t i = 0; i < n; ++i)
                if (newIndex[i] < 0 && (parentOf[i] < 0 || newIndex[size_t(parentOf[i])] >= 0)) {
                    newIndex[i] = int(d._bones.size());
                    // Grows in step with d._bones, so entry k is the file position of bone k;
                    // CheckReach uses it to point at the bone as the author wrote it.
                    _boneFileIndex.push_back(i);
                    d._bones.push_back(read[i]);
                    // read[i] was copied with the default parent, so the link is filled in here,
                    // translated from file position to new index.
                    d._bones.back().parent = parentOf[i] < 0 ? -1 : newIndex[size_t(parentOf[i])];
                }
    }

    // Needs d's bones to be complete. The index returned is into d._bones, parents first, not the
    // position in the file.
    int BoneByName(const RigData& d, const Json& obj, const std::string& loc) {
        std::string name = String(Require(obj, "bone", loc), Member(loc, "bone"));
        int bone = d.FindBone(name);
        if (bone < 0) Fail(Member(loc, "bone"), "unknown bone '" + name + "'");
        return bone;
    }

    void ParseSlots(const Json& root, RigData& d) {
        const Json& slots = OptionalArray(root, "slots", "");
        for (size_t i = 0; i < slots.size(); ++i) {
            std::string loc = Index("slots", i);
            const Json& j = RequireObject(slots[i], loc);
            CheckMembers(j, loc, {"name", "bone", "order", "color", "shape"});
            RigSlot slot;
            slot.name = Name(j, loc);
            // Only earlier slots are in d at this point, because the slot is added at the end of
            // the loop, so a match is always a duplicate.
            if (d.FindSlot(slot.name) >= 0) Fail(Member(loc, "name"), "a second slot named '" + slot.name + "'");
            slot.bone = BoneByName(d, j, loc);
            if (const Json* order = Find(j, "order")) slot.order = WholeNumber(*order, Member(loc, "order"));
            if (const Json* color = Find(j, "color")) slot.color = ParseColor(*color, Member(loc, "color"));
            slot.shape = ParseShape(Require(j, "shape", loc), Member(loc, "shape"));
            // The totals are added up before the slot is moved into d, which would leave its
            // vectors without their contents.
            d._vertexCount += slot.shape.vertices.size();
            d._indexCount += slot.shape.indices.size();
            d._slots.push_back(std::move(slot));
        }
        d._drawOrder.resize(d._slots.size());
        for (size_t i = 0; i < d._slots.size(); ++i) d._drawOrder[i] = int(i);
        // The sort must be stable to keep file order among equal values: orders 5, 0, 5 give the
        // draw order 1, 0, 2.
        std::stable_sort(d._drawOrder.begin(), d._drawOrder.end(),
                         [&](int a, int b) { return d._slots[size_t(a)].order < d._slots[size_t(b)].order; });
    }

    static RigProperty Property(const Json& v, const std::string& loc) {
        std::string p = String(v, loc);
        if (p == "rotate") return RigProperty::Rotate;
        if (p == "translate") return RigProperty::Translate;
        if (p == "scale") return RigProperty::Scale;
        Fail(loc, "unknown property '" + p + "' (expected rotate, translate or scale)");
    }

    static RigCurve Curve(const Json& v, const std::string& loc) {
        std::string c = String(v, loc);
        if (c == "linear") return RigCurve::Linear;
        if (c == "stepped") return RigCurve::Stepped;
        if (c == "smooth") return RigCurve::Smooth;
        Fail(loc, "unknown curve '" + c + "' (expected linear, stepped or smooth)");
    }

    // The accepted form depends on the property. Rotate takes one number, stored in x with y at 0;
    // translate takes only [x, y]; scale takes either, so 1.5 becomes {1.5, 1.5}.
    static Vector2 KeyValue(const Json& v, RigProperty property, const std::string& loc) {
        if (property == RigProperty::Rotate) return {Number(v, loc), 0};
        if (v.is_array()) {
            if (v.size() != 2) Fail(loc, "expected [x, y], found an array of " + std::to_string(v.size()));
            return {Number(v[0], Index(loc, 0)), Number(v[1], Index(loc, 1))};
        }
        if (property == RigProperty::Scale && v.is_number()) {
            float s = Number(v, loc);
            return {s, s};
        }
        Fail(loc, std::string(property == RigProperty::Scale ? "expected a number or [x, y]" : "expected [x, y]") +
                      ", found " + KindOf(v));
    }

    // A returned timeline has at least one key and its keys are in time order, which
    // ParseAnimations relies on when it takes the last key. The property is read before the keys
    // because it decides what a key's value may look like.
    RigTimeline ParseTimeline(const RigData& d, const Json& j, const std::string& loc) {
        RequireObject(j, loc);
        CheckMembers(j, loc, {"bone", "property", "keys"});
        RigTimeline t;
        t.bone = BoneByName(d, j, loc);
        t.property = Property(Require(j, "property", loc), Member(loc, "property"));
        std::string keysAt = Member(loc, "keys");
        const Json& keys = Require(j, "keys", loc);
        if (!keys.is_array()) Fail(keysAt, "expected an array, found " + KindOf(keys));
        if (keys.empty()) Fail(keysAt, "a timeline needs at least one key");
        for (size_t k = 0; k < keys.size(); ++k) {
            std::string at = Index(keysAt, k);
            const Json& kj = RequireObject(keys[k], at);
            CheckMembers(kj, at, {"time", "value", "curve"});
            RigKey key;
            key.time = Number(Require(kj, "time", at), Member(at, "time"));
            if (key.time < 0) Fail(Member(at, "time"), "bad number: key times start at 0");
            // Only a step backwards is refused; two keys at the same time are allowed and keep
            // their file order.
            if (!t.keys.empty() && key.time < t.keys.back().time)
                Fail(Member(at, "time"), "keys are out of time order (" + Format(key.time) + " after " +
                                             Format(t.keys.back().time) + ")");
            key.value = KeyValue(Require(kj, "value", at), t.property, Member(at, "value"));
            if (const Json* c = Find(kj, "curve")) key.curve = Curve(*c, Member(at, "curve"));
            t.keys.push_back(key);
        }
        return t;
    }

    void ParseAnimations(const Json& root, RigData& d) {
        const Json& anims = OptionalArray(root, "animations", "");
        for (size_t i = 0; i < anims.size(); ++i) {
            std::string loc = Index("animations", i);
            const Json& j = RequireObject(anims[i], loc);
            CheckMembers(j, loc, {"name", "duration", "loop", "timelines"});
            RigAnimation a;
            a.name = Name(j, loc);
            if (d.FindAnimation(a.name) >= 0) Fail(Member(loc, "name"), "a second animation named '" + a.name + "'");
            if (const Json* loop = Find(j, "loop")) {
                if (!loop->is_boolean()) Fail(Member(loc, "loop"), "expected true or false, found " + KindOf(*loop));
                a.loop = loop->get<bool>();
            }
            const Json& timelines = OptionalArray(j, "timelines", loc);
            // Stays 0 for an animation without timelines, which then gets duration 0 unless the
            // file gives one.
            float lastKey = 0;
            for (size_t t = 0; t < timelines.size(); ++t) {
                std::string at = Index(Member(loc, "timelines"), t);
                RigTimeline timeline = ParseTimeline(d, timelines[t], at);
                // Keeps at most one timeline per bone and property within an animation. The same
                // bone may still have separate rotate, translate and scale timelines.
                for (auto& other : a.timelines)
                    if (other.bone == timeline.bone && other.property == timeline.property)
                        Fail(at, "bone '" + d._bones[size_t(timeline.bone)].name + "' has a second " +
                                     timelines[t]["property"].get<std::string>() + " timeline in this animation");
                // The last key is also the latest, since the keys are sorted. It must be read
                // before the timeline is moved on the next line.
                lastKey = std::max(lastKey, timeline.keys.back().time);
                a.timelines.push_back(std::move(timeline));
            }
            // A last key at 1.5 gives duration 1.5 when the file names none. A given duration of 2
            // replaces it, and a given duration of 1 is refused because the key would lie past the
            // end.
            a.duration = lastKey;
            if (const Json* dur = Find(j, "duration")) {
                a.duration = Number(*dur, Member(loc, "duration"));
                if (a.duration < 0) Fail(Member(loc, "duration"), "bad number: the duration is below 0");
                if (lastKey > a.duration)
                    Fail(Member(loc, "duration"), "a key at " + Format(lastKey) + " is past the duration " +
                                                      Format(a.duration));
            }
            d._animations.push_back(std::move(a));
        }
    }

    // Every value is in range on its own, but scales multiply down a chain of bones: refuse a rig whose
    // setup pose or any animation could carry a bone past MAX_RIG_REACH (at worst, to infinity).
    void CheckReach(const RigData& d) {
        // Starts at -1, which stands for the setup pose with no animation, so a rig that is
        // already too large at rest is reported by its bone rather than through its first
        // animation.
        for (int a = -1; a < d.AnimationCount(); ++a) {
            const RigAnimation* animation = a < 0 ? nullptr : &d._animations[size_t(a)];
            RigReach reach = FindRigReach(d, animation);
            // A negative bone means that no bone goes past the limit in this pose.
            if (reach.bone < 0) continue;
            const RigBone& bone = d._bones[size_t(reach.bone)];
            // Counts the bone itself and then each ancestor, so a root gives 1. The climb ends
            // because ParseBones has refused cycles.
            int chain = 1;
            for (int p = bone.parent; p >= 0; p = d._bones[size_t(p)].parent) ++chain;
            std::string distance = FormatReach(reach.reach) + " units from the rig's origin";
            std::string why = " (scales multiply and offsets add up down its chain of " + std::to_string(chain) +
                              (chain == 1 ? " bone" : " bones") + "); a posed rig stays within " +
                              FormatReach(MAX_RIG_REACH) + " units";
            // Bones were reordered, so the message needs _boneFileIndex to give the file's
            // position. Animations keep their file order, so a can be used directly below.
            if (!animation)
                Fail(Index("bones", _boneFileIndex[size_t(reach.bone)]),
                     "bone '" + bone.name + "' reaches " + distance + " in the setup pose" + why);
            Fail(Index("animations", size_t(a)),
                 "animation '" + animation->name + "' can carry bone '" + bone.name + "' " + distance + why);
        }
    }

    std::string _source;
    std::vector<size_t> _boneFileIndex;  // the file's index of each bone, parents first
};

// Runs three stages, each with its own kind of message: the nesting check, the JSON parse, and the
// reading of the document into RigData. Malformed JSON and FormatError come back as an error
// result instead of leaving as exceptions.
RigLoadResult ParseRig(std::string_view text, std::string_view source) {
    if (std::string at = CheckNesting(text); !at.empty())
        return Failure(source, at, "bad JSON: nested deeper than " + std::to_string(MAX_NESTING) + " levels");
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The library counts bytes from 1 and reports the end of input as one past the size. For
        // the 9 characters of {"name": followed by a space, the error is at byte 10, so the file
        // is called truncated.
        bool truncated = e.byte > text.size();
        // Turns the 1-based byte into an offset; a byte of 0 stays 0 instead of wrapping around to
        // a huge unsigned value.
        size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        return Failure(source, LineColumn(text, offset),
                       std::string(truncated ? "truncated file: " : "bad JSON: ") + Detail(e.what()));
    } catch (const Json::exception& e) {
        // Number overflow and the like: point at the offending literal when it can be found.
        std::string detail = Detail(e.what());
        std::string location;
        // The library puts the offending literal in single quotes, and this error type carries no
        // position. The first place the literal occurs in the text is used; if it is not found,
        // location stays empty and the message goes without one.
        size_t q = detail.find('\'');
        if (q != std::string::npos) {
            size_t end = detail.find('\'', q + 1);
            size_t at = text.find(detail.substr(q + 1, end - q - 1));
            if (at != std::string_view::npos) location = LineColumn(text, at);
        }
        return Failure(source, location, "bad number: " + detail);
    }
    try {
        RigFileParser parser(source);
        // The data becomes const as it enters the shared pointer, so holders of a RigDataPtr share
        // one copy that they cannot change through it.
        return RigDataPtr(std::make_shared<const RigData>(parser.Parse(root)));
    } catch (const FormatError& e) {
        return Failure(source, e.location, e.reason);
    }
}

RigLoadResult LoadRigFile(const std::filesystem::path& path) {
    Result<std::string> text = ReadWholeFile(path.string());
    // rfind with position 0 is a "starts with" test. It depends on the wording of ReadWholeFile's
    // message: any text that does not begin with "cannot open" is reported as a read failure.
    if (!text)
        return Failure(path.string(), "", text.error().message.rfind("cannot open", 0) == 0 ? "cannot open the file" : "cannot read the file",
                       ErrorKind::Io);
    // The path serves as the source, so it prefixes messages, becomes the rig's AssetPath and
    // supplies the default name.
    return ParseRig(*text, path.string());
}

}  // namespace bs
