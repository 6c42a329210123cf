#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bs {

// Reads the named string members of a JSON object, for records filled from downloaded text. A
// missing member reads as "" and other members are ignored. False (with the reason in error) when the
// text is not a JSON object or a named member is not a string.
bool ReadStringMembers(std::string_view text, std::span<const std::string_view> names, std::vector<std::string>& out,
                       std::string& error);

}  // namespace bs
