#pragma once
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Result.h"

namespace bs {

// The promotion descriptor: a JSON object with these four string members (others are ignored).
struct BannerInfo {
    std::string VersionID;       // compared as exact text; any change is a new version
    std::string PlayMarketLink;  // store page opened by the banner
    std::string AppStoreLink;    // carried, not read here
    std::string VideoURI;        // absolute http or https address of the video

    // The descriptor in text; a format error when it is not a JSON object of string members.
    static Result<BannerInfo> Parse(const std::string& text);

    bool operator==(const BannerInfo&) const = default;

    static void Describe(FieldListBuilder<BannerInfo, BannerInfo>& t) {
        t.Field("VersionID", &BannerInfo::VersionID)
            .Field("PlayMarketLink", &BannerInfo::PlayMarketLink)
            .Field("AppStoreLink", &BannerInfo::AppStoreLink)
            .Field("VideoURI", &BannerInfo::VideoURI);
    }
};

}  // namespace bs
