#include "game/services/BannerInfo.h"

#include <array>

#include "engine/io/JsonMembers.h"

namespace bs {

std::optional<BannerInfo> BannerInfo::Parse(const std::string& text, std::string& error) {
    static constexpr std::array<std::string_view, 4> NAMES{"VersionID", "PlayMarketLink", "AppStoreLink", "VideoURI"};
    std::vector<std::string> values;
    if (!ReadStringMembers(text, NAMES, values, error)) return std::nullopt;
    return BannerInfo{values[0], values[1], values[2], values[3]};
}

}  // namespace bs
