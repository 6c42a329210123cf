#pragma once
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/EnumRange.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneValue.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace bs {

// How one field type reads from a scene file, writes to a dump, and fixes references in a copy.
// Specialise for new field types; Decode throws SceneError with the value's location.
template <class T, class Enable = void>
struct FieldCodec;

[[noreturn]] void ThrowFieldError(const SceneValue& v, const std::string& reason);
const char* KindName(SceneValue::Kind kind);
double DecodeNumber(const SceneValue& v);
// A number stored as a float: one that would turn infinite on narrowing is refused.
float DecodeFloat(const SceneValue& v);
float DecodeFloatArrayItem(const SceneValue& v, size_t i);

template <>
struct FieldCodec<bool> {
    static void Decode(const SceneValue& v, bool& out, LoadContext&) {
        if (!v.IsBool()) ThrowFieldError(v, std::string("expected true or false, found ") + KindName(v.GetKind()));
        out = v.AsBool();
    }
    static void Encode(SceneWriter& w, const bool& v) { w.Bool(v); }
    static void Remap(bool&, const RefRemap&) {}
};

// A whole number T can hold: a file's 3e9 in an int field is an error, not a wrapped (undefined) value.
template <class T>
T DecodeWholeNumber(const SceneValue& v) {
    double d = DecodeNumber(v);
    if (d != std::floor(d)) ThrowFieldError(v, "expected a whole number");
    const double end = std::ldexp(1.0, std::numeric_limits<T>::digits);  // max + 1, exact in a double
    const double begin = std::numeric_limits<T>::is_signed ? -end : 0.0;
    if (d < begin || d >= end)
        ThrowFieldError(v, "expected a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                               std::to_string(std::numeric_limits<T>::max()));
    return T(d);
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Decode(const SceneValue& v, T& out, LoadContext&) { out = DecodeWholeNumber<T>(v); }
    static void Encode(SceneWriter& w, const T& v) { w.Number(double(v)); }
    static void Remap(T&, const RefRemap&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Decode(const SceneValue& v, T& out, LoadContext&) {
        if constexpr (std::is_same_v<T, float>)
            out = DecodeFloat(v);
        else
            out = T(DecodeNumber(v));
    }
    static void Encode(SceneWriter& w, const T& v) { w.Number(double(v)); }
    static void Remap(T&, const RefRemap&) {}
};

// Enumerations are stored as their number; one that declares its FieldRange takes only those.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Decode(const SceneValue& v, T& out, LoadContext&) {
        auto n = DecodeWholeNumber<std::underlying_type_t<T>>(v);
        if constexpr (requires { FieldRange(T{}); }) {
            constexpr EnumRange range = FieldRange(T{});
            if (int64_t(n) < range.first || int64_t(n) > range.last)
                ThrowFieldError(v, "expected a value from " + std::to_string(range.first) + " to " +
                                       std::to_string(range.last));
        }
        out = T(n);
    }
    static void Encode(SceneWriter& w, const T& v) { w.Number(double(int(v))); }
    static void Remap(T&, const RefRemap&) {}
};

template <>
struct FieldCodec<std::string> {
    static void Decode(const SceneValue& v, std::string& out, LoadContext&) {
        if (!v.IsString()) ThrowFieldError(v, std::string("expected a string, found ") + KindName(v.GetKind()));
        out = v.AsString();
    }
    static void Encode(SceneWriter& w, const std::string& v) { w.String(v); }
    static void Remap(std::string&, const RefRemap&) {}
};

template <>
struct FieldCodec<Vector2> {
    static void Decode(const SceneValue& v, Vector2& out, LoadContext& ctx);
    static void Encode(SceneWriter& w, const Vector2& v);
    static void Remap(Vector2&, const RefRemap&) {}
};
template <>
struct FieldCodec<Vector3> {
    static void Decode(const SceneValue& v, Vector3& out, LoadContext& ctx);
    static void Encode(SceneWriter& w, const Vector3& v);
    static void Remap(Vector3&, const RefRemap&) {}
};
template <>
struct FieldCodec<Color> {
    // [r, g, b] or [r, g, b, a] on 0..1, or "#rrggbb" / "#rrggbbaa".
    static void Decode(const SceneValue& v, Color& out, LoadContext& ctx);
    static void Encode(SceneWriter& w, const Color& v);
    static void Remap(Color&, const RefRemap&) {}
};
template <>
struct FieldCodec<Quaternion> {
    // Euler degrees: a number (z alone) or [x, y, z].
    static void Decode(const SceneValue& v, Quaternion& out, LoadContext& ctx);
    static void Encode(SceneWriter& w, const Quaternion& v);
    static void Remap(Quaternion&, const RefRemap&) {}
};
template <>
struct FieldCodec<AnimationCurve> {
    // [[time, value], ...] (smooth tangents) or [{"time","value","inTangent","outTangent"}, ...].
    static void Decode(const SceneValue& v, AnimationCurve& out, LoadContext& ctx);
    static void Encode(SceneWriter& w, const AnimationCurve& v);
    static void Remap(AnimationCurve&, const RefRemap&) {}
};
template <>
struct FieldCodec<EventList> {
    // [{"target": reference, "method": "Name"}, ...]
    static void Decode(const SceneValue& v, EventList& out, LoadContext& ctx);
    static void Encode(SceneWriter& w, const EventList& v);
    static void Remap(EventList& v, const RefRemap& map);
};

void EncodeObjectReference(SceneWriter& w, const Object* o);

// A reference to a node or component; null in the file is an empty reference.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Decode(const SceneValue& v, Ref<T>& out, LoadContext& ctx) {
        if (v.IsNull()) {
            out = nullptr;
            return;
        }
        Object* o = ctx.Resolve(v);
        T* t = dynamic_cast<T*>(o);
        if (!t) ThrowFieldError(v, "the reference does not name an object of the field's type");
        out = t;
    }
    static void Encode(SceneWriter& w, const Ref<T>& v) { EncodeObjectReference(w, v.Get()); }
    static void Remap(Ref<T>& v, const RefRemap& map) {
        if (T* t = v.Get()) v = static_cast<T*>(map.Map(t));
    }
};

// A loaded asset by path; null in the file is no asset.
template <class T>
struct FieldCodec<std::shared_ptr<const T>> {
    static void Decode(const SceneValue& v, std::shared_ptr<const T>& out, LoadContext& ctx) {
        if (v.IsNull()) {
            out.reset();
            return;
        }
        out = std::static_pointer_cast<const T>(ctx.LoadAsset(typeid(T), v));
    }
    static void Encode(SceneWriter& w, const std::shared_ptr<const T>& v);
    static void Remap(std::shared_ptr<const T>&, const RefRemap&) {}
};

// Where an asset came from, for dumps: its AssetPath(), else its Name().
template <class T>
std::string AssetPathOf(const T& asset) {
    if constexpr (requires { asset.AssetPath(); })
        return std::string(asset.AssetPath());
    else if constexpr (requires { asset.Name(); })
        return std::string(asset.Name());
    else
        return std::string();
}

template <class T>
void FieldCodec<std::shared_ptr<const T>>::Encode(SceneWriter& w, const std::shared_ptr<const T>& v) {
    if (!v)
        w.Null();
    else
        w.String(AssetPathOf(*v));
}

// An optional value; null in the file (or a missing member) leaves it empty.
template <class T>
struct FieldCodec<std::optional<T>> {
    static void Decode(const SceneValue& v, std::optional<T>& out, LoadContext& ctx) {
        if (v.IsNull()) {
            out.reset();
            return;
        }
        T value{};
        FieldCodec<T>::Decode(v, value, ctx);
        out = std::move(value);
    }
    static void Encode(SceneWriter& w, const std::optional<T>& v) {
        if (v)
            FieldCodec<T>::Encode(w, *v);
        else
            w.Null();
    }
    static void Remap(std::optional<T>& v, const RefRemap& map) {
        if (v) FieldCodec<T>::Remap(*v, map);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Decode(const SceneValue& v, std::vector<T>& out, LoadContext& ctx) {
        if (!v.IsArray()) ThrowFieldError(v, std::string("expected an array, found ") + KindName(v.GetKind()));
        std::vector<T> items(v.Size());
        for (size_t i = 0; i < items.size(); ++i) FieldCodec<T>::Decode(*v.At(i), items[i], ctx);
        out = std::move(items);
    }
    static void Encode(SceneWriter& w, const std::vector<T>& v) {
        w.BeginArray();
        for (auto& item : v) FieldCodec<T>::Encode(w, item);
        w.EndArray();
    }
    static void Remap(std::vector<T>& v, const RefRemap& map) {
        for (auto& item : v) FieldCodec<T>::Remap(item, map);
    }
};

}  // namespace bs
