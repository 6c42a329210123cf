/*
 * Converts scene-file values to typed fields and back. Decoders check the shape of a value first,
 * pass its numbers through DecodeFloat, and assign the result only when everything has been read,
 * so a SceneError leaves the field as it was. Several input forms may lead to the same field, but
 * encoders write a single one: colours as four numbers, rotations as three angles, curve keys with
 * both tangents. Listener lists also look up their targets and methods while loading, and can be
 * redirected when a node tree is copied.
 */
#include "engine/core/FieldCodec.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"

namespace bs {

const char* KindName(SceneValue::Kind kind) {
    switch (kind) {
        case SceneValue::Kind::Null: return "null";
        case SceneValue::Kind::Bool: return "a boolean";
        case SceneValue::Kind::Number: return "a number";
        case SceneValue::Kind::String: return "a string";
        case SceneValue::Kind::Array: return "an array";
        case SceneValue::Kind::Object: return "an object";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

// Takes the offending value itself, so the error carries that value's place in the file; callers
// pass the innermost one they can.
void ThrowFieldError(const SceneValue& v, const std::string& reason) { throw SceneError(v.Location(), reason); }

double DecodeNumber(const SceneValue& v) {
    if (!v.IsNumber()) ThrowFieldError(v, std::string("expected a number, found ") + KindName(v.GetKind()));
    double d = v.AsNumber();
    // An infinity or NaN would otherwise spread through whatever is calculated from the field.
    if (!std::isfinite(d)) ThrowFieldError(v, "expected a finite number");
    return d;
}

// Both limits are inclusive. It has to run before items are read by position, since
// DecodeFloatArrayItem doesn't check the index.
static void ExpectArray(const SceneValue& v, size_t minSize, size_t maxSize, const char* what) {
    if (!v.IsArray() || v.Size() < minSize || v.Size() > maxSize)
        ThrowFieldError(v, std::string("expected ") + what + ", found " + KindName(v.GetKind()));
}

float DecodeFloat(const SceneValue& v) {
    double d = DecodeNumber(v);
    // Converting a double beyond the float range is undefined in C++, so 1e39 is refused here.
    // Tiny values pass and may round to 0.
    if (std::fabs(d) > double(std::numeric_limits<float>::max()))
        ThrowFieldError(v, "expected a number from -3.4e38 to 3.4e38 (it is stored as a float)");
    return float(d);
}

float DecodeFloatArrayItem(const SceneValue& v, size_t i) { return DecodeFloat(*v.At(i)); }

// Vectors and colours are written as a flat array of their components.
static void EncodeNumbers(SceneWriter& w, std::initializer_list<float> values) {
    w.BeginArray();
    for (float x : values) w.Number(x);
    w.EndArray();
}

void FieldCodec<Vector2>::Decode(const SceneValue& v, Vector2& out, LoadContext&) {
    ExpectArray(v, 2, 2, "[x, y]");
    out = {DecodeFloatArrayItem(v, 0), DecodeFloatArrayItem(v, 1)};
}
void FieldCodec<Vector2>::Encode(SceneWriter& w, const Vector2& v) { EncodeNumbers(w, {v.x, v.y}); }

void FieldCodec<Vector3>::Decode(const SceneValue& v, Vector3& out, LoadContext&) {
    ExpectArray(v, 2, 3, "[x, y, z]");
    // z is optional: [3, 4] gives (3, 4, 0).
    out = {DecodeFloatArrayItem(v, 0), DecodeFloatArrayItem(v, 1), v.Size() > 2 ? DecodeFloatArrayItem(v, 2) : 0.0f};
}
void FieldCodec<Vector3>::Encode(SceneWriter& w, const Vector3& v) { EncodeNumbers(w, {v.x, v.y, v.z}); }

// Accepts hex text or an array of three or four numbers, with full alpha if none is given. Hex
// pairs are divided by 255, so "#ff8000" becomes about (1, 0.5, 0, 1). Array numbers are taken as
// they are, without a limit to 0..1.
void FieldCodec<Color>::Decode(const SceneValue& v, Color& out, LoadContext&) {
    if (v.IsString()) {
        std::string s = v.AsString();
        // Alpha starts at 255 because sscanf leaves it untouched when the text has only three
        // pairs.
        unsigned r = 0, g = 0, b = 0, a = 255;
        int n = 0;
        // One '#' plus three or four pairs of digits. Checking the length first also means s[0]
        // exists.
        bool ok = s.size() == 7 || s.size() == 9;
        if (ok && s[0] == '#') {
            // Each character is checked because %2x alone would also take spaces and signs.
            for (size_t i = 1; i < s.size(); ++i)
                if (!std::isxdigit(static_cast<unsigned char>(s[i]))) ok = false;
            if (ok) n = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a);
        } else {
            ok = false;
        }
        if (!ok || n < 3) ThrowFieldError(v, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    ExpectArray(v, 3, 4, "a colour [r, g, b, a]");
    out = {DecodeFloatArrayItem(v, 0), DecodeFloatArrayItem(v, 1), DecodeFloatArrayItem(v, 2),
           v.Size() > 3 ? DecodeFloatArrayItem(v, 3) : 1.0f};
}
void FieldCodec<Color>::Encode(SceneWriter& w, const Color& c) { EncodeNumbers(w, {c.r, c.g, c.b, c.a}); }

void FieldCodec<Quaternion>::Decode(const SceneValue& v, Quaternion& out, LoadContext&) {
    // A bare number is a turn about z in degrees, so 90 means the same as [0, 0, 90].
    if (v.IsNumber()) {
        out = Quaternion::Euler(0, 0, DecodeFloat(v));
        return;
    }
    ExpectArray(v, 3, 3, "Euler degrees [x, y, z] or a z angle");
    out = Quaternion::Euler(DecodeFloatArrayItem(v, 0), DecodeFloatArrayItem(v, 1), DecodeFloatArrayItem(v, 2));
}
void FieldCodec<Quaternion>::Encode(SceneWriter& w, const Quaternion& q) {
    FieldCodec<Vector3>::Encode(w, q.EulerAngles());
}

void FieldCodec<AnimationCurve>::Decode(const SceneValue& v, AnimationCurve& out, LoadContext& ctx) {
    if (!v.IsArray()) ThrowFieldError(v, "expected a curve: an array of keys");
    std::vector<Keyframe> keys;
    // Holds for the whole curve: one key with given tangents turns the smoothing off for all keys,
    // and those without tangents keep the Keyframe defaults.
    bool explicitTangents = false;
    for (size_t i = 0; i < v.Size(); ++i) {
        auto k = v.At(i);
        Keyframe key;
        if (k->IsArray()) {
            ExpectArray(*k, 2, 4, "a key [time, value] or [time, value, inTangent, outTangent]");
            key.time = DecodeFloatArrayItem(*k, 0);
            key.value = DecodeFloatArrayItem(*k, 1);
            if (k->Size() == 4) {
                key.inTangent = DecodeFloatArrayItem(*k, 2);
                key.outTangent = DecodeFloatArrayItem(*k, 3);
                explicitTangents = true;
            }
        } else if (k->IsObject()) {
            for (auto& name : k->Keys()) {
                auto m = k->Member(name);
                // Picks the member that the name stands for; a misspelt name is refused rather
                // than ignored.
                float* target = name == "time"         ? &key.time
                                : name == "value"      ? &key.value
                                : name == "inTangent"  ? &key.inTangent
                                : name == "outTangent" ? &key.outTangent
                                                       : nullptr;
                if (!target) ThrowFieldError(*m, "unknown key field '" + name + "'");
                FieldCodec<float>::Decode(*m, *target, ctx);
            }
            // An object key counts as explicit even if it names only time and value.
            explicitTangents = true;
        } else {
            ThrowFieldError(*k, "expected a key");
        }
        keys.push_back(key);
    }
    if (!explicitTangents && keys.size() > 1) {
        // Smooth tangents from the neighbours (flat at the ends).
        for (size_t i = 0; i < keys.size(); ++i) {
            float slope = 0;
            // For keys (0, 0), (1, 2) and (2, 2) the middle slope is (2 - 0) / (2 - 0) = 1, and
            // both ends stay 0.
            if (i > 0 && i + 1 < keys.size()) {
                float dt = keys[i + 1].time - keys[i - 1].time;
                // Neighbours at the same time would divide by zero, so the key is made flat.
                slope = dt != 0 ? (keys[i + 1].value - keys[i - 1].value) / dt : 0;
            }
            keys[i].inTangent = keys[i].outTangent = slope;
        }
    }
    out = AnimationCurve(std::move(keys));
}
// Writes four numbers for each key, which Decode takes as explicit tangents, so smoothed curves
// aren't smoothed again when read back.
void FieldCodec<AnimationCurve>::Encode(SceneWriter& w, const AnimationCurve& c) {
    w.BeginArray();
    for (auto& k : c.Keys()) {
        w.BeginArray();
        w.Number(k.time);
        w.Number(k.value);
        w.Number(k.inTangent);
        w.Number(k.outTangent);
        w.EndArray();
    }
    w.EndArray();
}

// A node becomes its path, a component the path of its node, a colon and its type name, and
// another object its name. A component without a node has nothing before the colon.
void EncodeObjectReference(SceneWriter& w, const Object* o) {
    if (!o) {
        w.Null();
        return;
    }
    if (auto* n = dynamic_cast<const Node*>(o)) {
        w.String(n->Path());
    } else if (auto* c = dynamic_cast<const Component*>(o)) {
        std::string path = c->GetNode() ? c->GetNode()->Path() : std::string();
        w.String(path + ":" + std::string(c->TypeName()));
    } else {
        w.String(o->Name());
    }
}

// Checks each method while loading, so a wrong name is reported with its place in the file and not
// first when the event is raised.
void FieldCodec<EventList>::Decode(const SceneValue& v, EventList& out, LoadContext& ctx) {
    if (!v.IsArray()) ThrowFieldError(v, "expected a listener list: [{\"target\": ..., \"method\": ...}]");
    std::vector<EventList::Authored> list;
    for (size_t i = 0; i < v.Size(); ++i) {
        auto item = v.At(i);
        if (!item->IsObject()) ThrowFieldError(*item, "expected a listener {\"target\": ..., \"method\": ...}");
        auto target = item->Member("target");
        auto method = item->Member("method");
        if (!target || !method) ThrowFieldError(*item, "a listener needs \"target\" and \"method\"");
        EventList::Authored a;
        Object* o = ctx.Resolve(*target);
        a.target = o;
        FieldCodec<std::string>::Decode(*method, a.method, ctx);
        auto* c = dynamic_cast<Component*>(o);
        // Only components have callable methods. A target that is null or a node leaves type null
        // and ends in the same error as an unknown method.
        const ComponentType* type = c ? ComponentRegistry::Find(*c) : nullptr;
        if (!type || !type->HasMethod(a.method))
            ThrowFieldError(*method, "the target has no method '" + a.method + "' to call");
        list.push_back(std::move(a));
    }
    // Replaces the authored listeners only; those added by code stay.
    out.authored = std::move(list);
}

// Listeners added by code are left out, as they have no target or method name to write.
void FieldCodec<EventList>::Encode(SceneWriter& w, const EventList& v) {
    w.BeginArray();
    for (auto& a : v.authored) {
        w.BeginObject();
        w.Key("target");
        // A target that has been destroyed is written as null.
        EncodeObjectReference(w, a.target.Get());
        w.Key("method");
        w.String(a.method);
        w.EndObject();
    }
    w.EndArray();
}

// Called on the copy of a node tree, so its listeners call the copied objects and not the
// originals. Targets already gone are left alone.
void FieldCodec<EventList>::Remap(EventList& v, const RefRemap& map) {
    for (auto& a : v.authored)
        if (Object* o = a.target.Get()) a.target = map.Map(o);
}

}  // namespace bs
