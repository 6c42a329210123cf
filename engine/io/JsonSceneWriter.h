#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneValue.h"
#include "engine/io/Json.h"

namespace bs {

// Collects what a field encoder writes into a JSON value. Misuse (a key outside an object, a value in
// an object without a key, unbalanced ends, a second top-level value) throws std::logic_error.
class JsonSceneWriter final : public SceneWriter {
public:
    void Null() override;
    void Bool(bool v) override;
    void Number(double v) override;  // non-finite numbers are written as null
    void Integer(int64_t v) override;
    void String(std::string_view v) override;
    void BeginArray() override;
    void EndArray() override;
    void BeginObject() override;
    void Key(std::string_view key) override;
    void EndObject() override;

    // True once one complete top-level value has been written.
    bool Complete() const { return _written && _stack.empty(); }
    const Json& Value() const { return _root; }
    Json TakeValue();

private:
    Json* Put(Json value);
    void End(bool object);

    Json _root;
    std::vector<Json*> _stack;
    std::string _key;
    bool _hasKey = false;
    bool _written = false;
};

}  // namespace bs
