#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneValue.h"
#include "engine/io/Json.h"

namespace bs {

// A SceneValue over one value of a parsed JSON document. Views share the document, so a view (and every
// view made from it) stays valid on its own. Location() is the value's JSON pointer ("" for the root).
class JsonSceneValue final : public SceneValue {
public:
    JsonSceneValue(std::shared_ptr<const Json> document, const Json* value, std::string location);
    // The whole document.
    static JsonSceneValue Root(std::shared_ptr<const Json> document);

    Kind GetKind() const override;
    // The As* accessors throw SceneError (with the location) when the value is of another kind.
    bool AsBool() const override;
    double AsNumber() const override;
    std::string AsString() const override;
    size_t Size() const override;
    // Throws SceneError when index is out of range or this is not an array.
    std::unique_ptr<SceneValue> At(size_t index) const override;
    std::unique_ptr<SceneValue> Member(std::string_view key) const override;
    std::vector<std::string> Keys() const override;
    std::string Location() const override { return _location; }

    const Json& Value() const { return *_value; }

private:
    [[noreturn]] void WrongKind(const char* expected) const;
    std::shared_ptr<const Json> _document;
    const Json* _value;
    std::string _location;
};

}  // namespace bs
