/*
 * Reads a parsed JSON document through the SceneValue interface. Root makes a view of the whole
 * document, and At and Member step down from a view to one of its children, passing on the shared
 * document and a location that grows by one token per step. The As* readers check the kind first
 * and report a mismatch through WrongKind.
 */
#include "engine/io/JsonSceneValue.h"

#include "engine/core/FieldCodec.h"

namespace bs {

JsonSceneValue::JsonSceneValue(std::shared_ptr<const Json> document, const Json* value, std::string location)
    : _document(std::move(document)), _value(value), _location(std::move(location)) {}

JsonSceneValue JsonSceneValue::Root(std::shared_ptr<const Json> document) {
    // The raw pointer is taken before document is moved from, since the moved-from pointer would
    // give null.
    const Json* root = document.get();
    return JsonSceneValue(std::move(document), root, "");
}

SceneValue::Kind JsonSceneValue::GetKind() const {
    switch (_value->type()) {
        case Json::value_t::boolean: return Kind::Bool;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return Kind::Number;
        case Json::value_t::string: return Kind::String;
        case Json::value_t::array: return Kind::Array;
        case Json::value_t::object: return Kind::Object;
        default: return Kind::Null;
    }
}

void JsonSceneValue::WrongKind(const char* expected) const {
    throw SceneError(_location, std::string("expected ") + expected + ", found " + KindName(GetKind()));
}

bool JsonSceneValue::AsBool() const {
    if (!_value->is_boolean()) WrongKind("true or false");
    return _value->get<bool>();
}

double JsonSceneValue::AsNumber() const {
    if (!_value->is_number()) WrongKind("a number");
    return _value->get<double>();
}

std::string JsonSceneValue::AsString() const {
    if (!_value->is_string()) WrongKind("a string");
    return _value->get<std::string>();
}

size_t JsonSceneValue::Size() const { return _value->is_array() || _value->is_object() ? _value->size() : 0; }

std::unique_ptr<SceneValue> JsonSceneValue::At(size_t index) const {
    if (!_value->is_array()) WrongKind("an array");
    // The const operator[] below does no range check of its own, so this test must come first.
    if (index >= _value->size())
        throw SceneError(_location, "index " + std::to_string(index) + " is past the end of an array of " +
                                        std::to_string(_value->size()));
    return std::make_unique<JsonSceneValue>(_document, &(*_value)[index], _location + "/" + std::to_string(index));
}

// Null means there is no such member, or this is no object; a member holding JSON null still gives
// a view, of Kind::Null. Under "/nodes/2" the key "name" gets the location "/nodes/2/name".
std::unique_ptr<SceneValue> JsonSceneValue::Member(std::string_view key) const {
    if (!_value->is_object()) return nullptr;
    auto it = _value->find(std::string(key));
    if (it == _value->end()) return nullptr;
    return std::make_unique<JsonSceneValue>(_document, &*it, _location + "/" + EscapePointerToken(key));
}

std::vector<std::string> JsonSceneValue::Keys() const {
    std::vector<std::string> keys;
    if (!_value->is_object()) return keys;
    keys.reserve(_value->size());
    for (auto it = _value->begin(); it != _value->end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace bs
