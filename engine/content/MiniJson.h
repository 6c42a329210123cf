#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bs::content {

// A small JSON reader for the content files; the content library stays free of third-party headers
// so the build-time generators can link it on their own.
class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    using Object = std::map<std::string, JsonValue, std::less<>>;

    JsonValue() = default;  // null
    explicit JsonValue(bool b) : _v(b) {}
    explicit JsonValue(double d) : _v(d) {}
    explicit JsonValue(std::string s) : _v(std::move(s)) {}
    explicit JsonValue(Array a) : _v(std::make_shared<Array>(std::move(a))) {}
    explicit JsonValue(Object o) : _v(std::make_shared<Object>(std::move(o))) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(_v); }
    bool IsNumber() const { return std::holds_alternative<double>(_v); }
    bool IsString() const { return std::holds_alternative<std::string>(_v); }
    bool IsArray() const { return std::holds_alternative<std::shared_ptr<Array>>(_v); }
    bool IsObject() const { return std::holds_alternative<std::shared_ptr<Object>>(_v); }

    double Number() const { return std::get<double>(_v); }
    const std::string& String() const { return std::get<std::string>(_v); }
    const Array& Items() const { return *std::get<std::shared_ptr<Array>>(_v); }
    const Object& Members() const { return *std::get<std::shared_ptr<Object>>(_v); }
    // The member, or nullptr when absent (or when this is not an object).
    const JsonValue* Find(std::string_view key) const;

private:
    std::variant<std::monostate, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> _v;
};

// Parses one JSON document; throws ContentError naming the offset and the problem.
JsonValue ParseJson(std::string_view text);

// A JSON string literal with the needed escapes.
std::string JsonQuote(std::string_view text);

}  // namespace bs::content
