/*
 * Builds a JSON tree in place from a stream of write calls. Every value goes through Put, which
 * picks its spot from the innermost open container, and the Begin* calls push the address Put
 * returns onto _stack until End pops it.
 */
#include "engine/io/JsonSceneWriter.h"

#include <cmath>
#include <stdexcept>

namespace bs {

Json* JsonSceneWriter::Put(Json value) {
    if (_stack.empty()) {
        if (_written) throw std::logic_error("JsonSceneWriter: a second top-level value");
        _written = true;
        _root = std::move(value);
        return &_root;
    }
    // Only the innermost container grows, so the addresses below it in _stack stay valid: a parent
    // gets no new element while a child of it is open.
    Json& top = *_stack.back();
    if (top.is_array()) {
        top.push_back(std::move(value));
        return &top.back();
    }
    if (!_hasKey) throw std::logic_error("JsonSceneWriter: a value inside an object needs a key first");
    _hasKey = false;
    // A key written twice in one object reuses its slot, so the later value wins.
    Json& slot = top[_key];
    slot = std::move(value);
    return &slot;
}

void JsonSceneWriter::Null() { Put(nullptr); }
void JsonSceneWriter::Bool(bool v) { Put(v); }
void JsonSceneWriter::Number(double v) {
    if (!std::isfinite(v))
        Put(nullptr);
    else
        Put(v);
}
void JsonSceneWriter::Integer(int64_t v) { Put(v); }
void JsonSceneWriter::String(std::string_view v) { Put(std::string(v)); }

void JsonSceneWriter::BeginArray() { _stack.push_back(Put(Json::array())); }
void JsonSceneWriter::BeginObject() { _stack.push_back(Put(Json::object())); }

void JsonSceneWriter::Key(std::string_view key) {
    if (_stack.empty() || !_stack.back()->is_object()) throw std::logic_error("JsonSceneWriter: a key outside an object");
    if (_hasKey) throw std::logic_error("JsonSceneWriter: two keys in a row");
    _key = std::string(key);
    _hasKey = true;
}

void JsonSceneWriter::End(bool object) {
    if (_stack.empty() || _stack.back()->is_object() != object)
        throw std::logic_error(object ? "JsonSceneWriter: EndObject without an open object"
                                      : "JsonSceneWriter: EndArray without an open array");
    if (_hasKey) throw std::logic_error("JsonSceneWriter: a key without a value");
    _stack.pop_back();
}

void JsonSceneWriter::EndArray() { End(false); }
void JsonSceneWriter::EndObject() { End(true); }

Json JsonSceneWriter::TakeValue() {
    Json out = std::move(_root);
    _root = Json();
    _stack.clear();
    _hasKey = false;
    // The resets make the writer ready for another top-level value; with _written still set, Put
    // would throw.
    _written = false;
    return out;
}

}  // namespace bs
