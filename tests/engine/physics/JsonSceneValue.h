/*
 * Lets tests feed JSON to component field decoders through the SceneValue interface. Children
 * carry an extended path, so a decoding error can name its place, and NoReferences serves as the
 * load context for fields that need no objects or assets.
 */
#pragma once
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneValue.h"

namespace bs::test {

// A scene value over a JSON document, enough to decode component fields in tests.
class JsonSceneValue final : public SceneValue {
public:
    JsonSceneValue(nlohmann::json value, std::string location) : _v(std::move(value)), _location(std::move(location)) {}

    Kind GetKind() const override {
        if (_v.is_null()) return Kind::Null;
        if (_v.is_boolean()) return Kind::Bool;
        if (_v.is_number()) return Kind::Number;
        if (_v.is_string()) return Kind::String;
        if (_v.is_array()) return Kind::Array;
        return Kind::Object;
    }
    // These getters don't convert between kinds: nlohmann throws on a mismatch, so check GetKind
    // first.
    bool AsBool() const override { return _v.get<bool>(); }
    double AsNumber() const override { return _v.get<double>(); }
    std::string AsString() const override { return _v.get<std::string>(); }
    size_t Size() const override { return _v.size(); }
    // The child holds its own copy and may outlive its parent. Index 1 of "/size" gets the path
    // "/size/1"; an index past the end throws.
    std::unique_ptr<SceneValue> At(size_t i) const override {
        return std::make_unique<JsonSceneValue>(_v.at(i), _location + "/" + std::to_string(i));
    }
    // An absent key gives nullptr, while a key set to null gives a value of kind Null.
    std::unique_ptr<SceneValue> Member(std::string_view key) const override {
        auto it = _v.find(std::string(key));
        if (it == _v.end()) return nullptr;
        return std::make_unique<JsonSceneValue>(*it, _location + "/" + std::string(key));
    }
    // Keys come out sorted, as nlohmann::json stores them, not in document order.
    std::vector<std::string> Keys() const override {
        std::vector<std::string> keys;
        for (auto it = _v.begin(); it != _v.end(); ++it) keys.push_back(it.key());
        return keys;
    }
    std::string Location() const override { return _location; }

private:
    nlohmann::json _v;
    std::string _location;
};

// Physics fields hold no references or assets.
class NoReferences final : public LoadContext {
public:
    Object* Resolve(const SceneValue& v) override { throw SceneError(v.Location(), "no references here"); }
    std::shared_ptr<const void> LoadAsset(std::type_index, const SceneValue& v) override {
        throw SceneError(v.Location(), "no assets here");
    }
};

}  // namespace bs::test
