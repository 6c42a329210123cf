/*
 * Reads chosen string members of a JSON object, in the order of the names asked for. Values gather
 * in a local list that replaces out only when all names have passed, so a failure leaves out
 * unchanged.
 */
#include "engine/io/JsonMembers.h"

#include "engine/io/Json.h"

namespace bs {

bool ReadStringMembers(std::string_view text, std::span<const std::string_view> names, std::vector<std::string>& out,
                       std::string& error) {
    Json json;
    if (!ParseJson(text, json, error)) return false;
    if (!json.is_object()) {
        error = "not a JSON object";
        return false;
    }
    std::vector<std::string> values;
    values.reserve(names.size());
    for (std::string_view name : names) {
        auto it = json.find(std::string(name));
        if (it == json.end()) {
            // A missing member becomes an empty string, keeping values and names aligned by index.
            values.emplace_back();
        } else if (it->is_string()) {
            values.push_back(it->get<std::string>());
        } else {
            error = "the member '" + std::string(name) + "' is not a string";
            return false;
        }
    }
    out = std::move(values);
    return true;
}

}  // namespace bs
