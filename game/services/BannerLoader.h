#pragma once
#include <functional>
#include <optional>
#include <string>

// GCC 12 reports a false "maybe uninitialized" inside <regex> in optimised sanitizer builds.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "engine/core/Component.h"
#include "engine/io/Http.h"
#include "game/services/BannerInfo.h"

namespace bs {

// Keeps the cross-promotion video and its descriptor up to date in the data folder. One loader lives
// for the whole run (its node survives scene loads); the banner view reaches it through Instance().
//
// A check fetches the descriptor, compares its version with the cached one and downloads the video
// when the version changed or the cached video is gone. A video that arrives while an older one is
// cached goes to the buffer file and replaces the video at the next initialisation. Every cache file
// is written to a temporary file in the same folder and renamed into place, and the descriptor is
// cached only once its video is on disk, so a failed download is tried again on the next check.
class BannerLoader : public Component {
public:
    std::string jsonURI;
    std::string templatePath = "BannerLoader";
    std::string BannerPartPath = "/Banner.mp4";
    std::string BufferPartPath = "/Banner_buff.mp4";
    std::string jsonPartPath = "/BannerInfo.json";

    // Raised when a video is ready to play; one listener, an assignment replaces it.
    std::function<void()> OnBannerLoaded;

    BannerLoader();

    // The live loader; made from the template templatePath names when none is alive.
    static BannerLoader* Instance();
    static bool IsInstanciated();

    void ReInitialize() { Initialize(); }
    void DownloadBanner();
    bool VideoIsLoaded() const;
    bool BufferIsLoaded() const;
    void RewriteBanner();
    void DeleteBuffer();
    bool VersionValidated() const;
    // This run's descriptor (empty fields until one has arrived).
    BannerInfo GetBannerInfo() const { return bannerInfo.value_or(BannerInfo{}); }
    bool HasBannerInfo() const { return bannerInfo.has_value(); }
    // The descriptor of the cached video (empty fields without a cache).
    BannerInfo SavedBannerInfo() const { return savedBannerInfo.value_or(BannerInfo{}); }

    // The descriptor address this loader uses: the run's setting (command line or settings file)
    // when there is one, else the authored jsonURI.
    std::string DescriptorAddress() const;
    // Full paths of the cache files ("" when there is no data folder).
    std::string VideoPath() const;
    std::string BufferPath() const;
    std::string DescriptorPath() const;

    // Time-outs and size limits of the two downloads.
    static HttpOptions DescriptorOptions();
    static HttpOptions VideoOptions();
    static void SetDownloadOptions(HttpOptions descriptor, HttpOptions video);
    static void ResetDownloadOptions();

    void Awake() override;
    void OnDestroy() override;

    static void Describe(ComponentTypeBuilder<BannerLoader>& t);

private:
    void Initialize();
    void LoadBannerInfo();
    bool ParseBannerInfo(const std::string& text);
    bool SaveBannerInfo(const std::string& json);
    static bool VersionIsEmpty(const BannerInfo& info) { return info.VersionID.empty(); }
    static bool VideoLinkIsEmpty(const BannerInfo& info) { return info.VideoURI.empty(); }
    void RemoveStaleTemporaryFiles() const;
    Routine GetBannerRoutine(std::string uri);
    // info and text: the descriptor the video belongs to, cached once the video is on disk.
    Routine DownloadVideo(BannerInfo info, std::string text);

    std::regex regex;
    static inline BannerLoader* instance = nullptr;
    std::optional<BannerInfo> bannerInfo;
    std::optional<BannerInfo> savedBannerInfo;
};

}  // namespace bs
