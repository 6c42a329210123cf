#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneValue.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace bs::test {

// A value as a scene file would hold it, built in code: sets a component's authored field by its
// scene-file name through the component registry, exactly as the loader does.
class FieldValue : public SceneValue {
public:
    FieldValue(bool b) : _kind(Kind::Bool), _bool(b) {}
    FieldValue(int n) : _kind(Kind::Number), _number(n) {}
    FieldValue(float n) : _kind(Kind::Number), _number(n) {}
    FieldValue(double n) : _kind(Kind::Number), _number(n) {}
    FieldValue(const char* s) : _kind(Kind::String), _string(s) {}
    FieldValue(std::string s) : _kind(Kind::String), _string(std::move(s)) {}
    FieldValue(Vector2 v) : _kind(Kind::Array), _items{FieldValue(v.x), FieldValue(v.y)} {}
    FieldValue(Vector3 v) : _kind(Kind::Array), _items{FieldValue(v.x), FieldValue(v.y), FieldValue(v.z)} {}
    FieldValue(std::vector<FieldValue> items) : _kind(Kind::Array), _items(std::move(items)) {}
    // A reference to a live object, or an asset handed over directly.
    static FieldValue Reference(Object* o) {
        FieldValue v(nullptr);
        v._kind = o ? Kind::String : Kind::Null;
        v._object = o;
        return v;
    }
    // A record: its fields by name.
    static FieldValue Record(std::vector<std::pair<std::string, FieldValue>> members) {
        FieldValue v(nullptr);
        v._kind = Kind::Object;
        v._members = std::move(members);
        return v;
    }
    static FieldValue Asset(std::shared_ptr<const void> asset) {
        FieldValue v(nullptr);
        v._kind = asset ? Kind::String : Kind::Null;
        v._asset = std::move(asset);
        return v;
    }

    Kind GetKind() const override { return _kind; }
    bool AsBool() const override { return _bool; }
    double AsNumber() const override { return _number; }
    std::string AsString() const override { return _string; }
    size_t Size() const override { return _items.size(); }
    std::unique_ptr<SceneValue> At(size_t i) const override { return std::make_unique<FieldValue>(_items.at(i)); }
    std::unique_ptr<SceneValue> Member(std::string_view name) const override {
        for (auto& [key, value] : _members)
            if (key == name) return std::make_unique<FieldValue>(value);
        return nullptr;
    }
    std::vector<std::string> Keys() const override {
        std::vector<std::string> keys;
        for (auto& m : _members) keys.push_back(m.first);
        return keys;
    }
    std::string Location() const override { return "(test)"; }

    Object* Target() const { return _object; }
    const std::shared_ptr<const void>& AssetPtr() const { return _asset; }

private:
    explicit FieldValue(std::nullptr_t) : _kind(Kind::Null) {}
    Kind _kind;
    bool _bool = false;
    double _number = 0;
    std::string _string;
    std::vector<FieldValue> _items;
    std::vector<std::pair<std::string, FieldValue>> _members;
    Object* _object = nullptr;
    std::shared_ptr<const void> _asset;
};

// Sets one field; fails the test when the field is unknown or the value does not fit.
void SetField(Component& component, std::string_view field, const FieldValue& value);

}  // namespace bs::test
