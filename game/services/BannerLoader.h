#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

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
// cached goes to the buffer file and replaces the video before it is next chosen for playing. Each
// video keeps the descriptor it came with beside it ("/BannerInfo.json" for the video,
// "/Banner_buff.json" for the buffer), so the store link always belongs to the video that plays. A
// cached file counts only when it opens as video; anything else in a cache file's place is reported
// by name and reason and cleared, so the next check fetches it again. One check runs at a time: a
// check asked for while one runs joins it.
class BannerLoader : public Component {
public:
    std::string jsonURI;
    std::string templatePath = "BannerLoader";
    std::string BannerPartPath = "/Banner.mp4";
    std::string BufferPartPath = "/Banner_buff.mp4";
    std::string jsonPartPath = "/BannerInfo.json";
    // The descriptor of the buffered video, promoted with it.
    std::string bufferJsonPartPath = "/Banner_buff.json";

    // Raised when a video is ready to play; one listener, an assignment replaces it.
    std::function<void()> OnBannerLoaded;

    BannerLoader();

    // The live loader; made from the template templatePath names when none is alive.
    static BannerLoader* Instance();
    static bool IsInstanciated();

    void ReInitialize() { Initialize(); }
    void DownloadBanner();
    // Whether the video file / the buffer file is there and opens as video.
    bool VideoIsLoaded() const;
    bool BufferIsLoaded() const;
    // Moves a buffer that opens as video, with its descriptor, over the video. A buffer that does not
    // open as video is deleted; when the move fails both files stay. True when the buffer moved.
    bool RewriteBanner();
    // Deletes the buffer and its descriptor.
    void DeleteBuffer();
    bool VersionValidated() const;
    // This run's descriptor (empty fields until one has arrived).
    BannerInfo GetBannerInfo() const { return bannerInfo.value_or(BannerInfo{}); }
    bool HasBannerInfo() const { return bannerInfo.has_value(); }
    // The descriptor of the newest cached video (empty fields without a cache).
    BannerInfo SavedBannerInfo() const { return savedBannerInfo.value_or(BannerInfo{}); }

    // The video to play and the descriptor it came with (none when unknown).
    struct CachedVideo {
        std::string path;
        std::optional<BannerInfo> info;
    };
    // Swaps a waiting buffer in first, then names the newest cached video that opens as video.
    std::optional<CachedVideo> NewestVideo();

    // The descriptor address this loader uses: the run's setting (command line or settings file)
    // when there is one, else the authored jsonURI.
    std::string DescriptorAddress() const;
    // Full paths of the cache files ("" when there is no data folder).
    std::string VideoPath() const;
    std::string BufferPath() const;
    std::string DescriptorPath() const;
    std::string BufferDescriptorPath() const;
    // Whether a descriptor check (with its video download) is running.
    bool IsChecking() const { return *_checking; }

    // Time-outs and size limits of the two downloads.
    static HttpOptions DescriptorOptions();
    static HttpOptions VideoOptions();
    static void SetDownloadOptions(HttpOptions descriptor, HttpOptions video);
    static void ResetDownloadOptions();

    void Awake() override;
    void OnDestroy() override;

    static void Describe(ComponentTypeBuilder<BannerLoader>& t);

private:
    // A fault of the cache the checks meet again and again in one run is told once.
    void TellOnce(bool error, const std::string& message) const;
    void Initialize();
    void LoadBannerInfo();
    bool ParseBannerInfo(const std::string& text);
    static bool VersionIsEmpty(const BannerInfo& info) { return info.VersionID.empty(); }
    static bool VideoLinkIsEmpty(const BannerInfo& info) { return info.VideoURI.empty(); }
    void RemoveStaleTemporaryFiles() const;
    void ClearWhatIsNoFile() const;
    void AdoptOldBufferLayout() const;
    void ForgetDamagedVideo();
    void StartCheck();
    Routine GetBannerRoutine(std::string uri, std::shared_ptr<bool> running);
    // Puts a downloaded video, and the descriptor text it came with, into the video file or the buffer.
    bool StoreVideo(std::string_view bytes, const BannerInfo& info, const std::string& text);
    std::optional<BannerInfo> ReadDescriptor(const std::string& path) const;

    std::regex regex;
    static inline BannerLoader* instance = nullptr;
    std::optional<BannerInfo> bannerInfo;
    // The newest cached video's descriptor: the buffer's while a buffer waits, else the video's.
    std::optional<BannerInfo> savedBannerInfo;
    std::optional<BannerInfo> _videoInfo;
    std::optional<BannerInfo> _bufferInfo;
    // Shared with the running check's routine, which clears it however it ends.
    std::shared_ptr<bool> _checking = std::make_shared<bool>(false);
    bool _swapFailed = false;
    mutable std::unordered_set<std::string> _told;
};

}  // namespace bs
