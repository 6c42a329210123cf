#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace bs {

class Object;

// A read-only view of one value in a scene file (the file format stays behind this interface).
class SceneValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    virtual ~SceneValue() = default;
    virtual Kind GetKind() const = 0;
    virtual bool AsBool() const = 0;
    virtual double AsNumber() const = 0;
    virtual std::string AsString() const = 0;
    virtual size_t Size() const = 0;  // array length or member count
    virtual std::unique_ptr<SceneValue> At(size_t index) const = 0;
    virtual std::unique_ptr<SceneValue> Member(std::string_view key) const = 0;  // null when absent
    virtual std::vector<std::string> Keys() const = 0;
    virtual std::string Location() const = 0;  // where in the file, e.g. "/nodes/0/components/2/_channel"

    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsBool() const { return GetKind() == Kind::Bool; }
    bool IsNumber() const { return GetKind() == Kind::Number; }
    bool IsString() const { return GetKind() == Kind::String; }
    bool IsArray() const { return GetKind() == Kind::Array; }
    bool IsObject() const { return GetKind() == Kind::Object; }
};

// A scene file problem: where it is and why. The loader adds the file name.
class SceneError : public std::runtime_error {
public:
    SceneError(std::string location, std::string reason)
        : std::runtime_error(location + ": " + reason), _location(std::move(location)), _reason(std::move(reason)) {}
    const std::string& Location() const { return _location; }
    const std::string& Reason() const { return _reason; }

private:
    std::string _location;
    std::string _reason;
};

// Writes values out (state dumps).
class SceneWriter {
public:
    virtual ~SceneWriter() = default;
    virtual void Null() = 0;
    virtual void Bool(bool v) = 0;
    virtual void Number(double v) = 0;
    // Whole numbers (integer fields, enumerations): written without a fraction where the format can.
    virtual void Integer(int64_t v) { Number(double(v)); }
    virtual void String(std::string_view v) = 0;
    virtual void BeginArray() = 0;
    virtual void EndArray() = 0;
    virtual void BeginObject() = 0;
    virtual void Key(std::string_view key) = 0;
    virtual void EndObject() = 0;
};

// What field decoders may ask of the scene loader.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // A node or component reference ("path/to/node", "path/to/node:Type", "@id", "@id:Type").
    // Throws SceneError when it does not resolve.
    virtual Object* Resolve(const SceneValue& reference) = 0;
    // A loaded asset of the given type by its path under the assets folder. Throws SceneError.
    virtual std::shared_ptr<const void> LoadAsset(std::type_index type, const SceneValue& path) = 0;
};

// Old object -> its copy, for references inside an instantiated copy.
class RefRemap {
public:
    virtual ~RefRemap() = default;
    virtual Object* Map(Object* original) const = 0;  // the copy, or the original when outside the copy
};

}  // namespace bs
