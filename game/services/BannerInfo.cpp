/*
 * Turns descriptor text into a BannerInfo; values are matched by position, so NAMES, the indices
 * and the struct's fields must keep the same order.
 */
#include "game/services/BannerInfo.h"

#include <array>

#include "engine/io/JsonMembers.h"

namespace bs {

Result<BannerInfo> BannerInfo::Parse(const std::string& text) {
    static constexpr std::array<std::string_view, 4> NAMES{"VersionID", "PlayMarketLink", "AppStoreLink", "VideoURI"};
    std::vector<std::string> values;
    std::string error;
    if (!ReadStringMembers(text, NAMES, values, error)) return Error::In(ErrorKind::Format, "banner descriptor", error);
    return BannerInfo{values[0], values[1], values[2], values[3]};
}

}  // namespace bs
