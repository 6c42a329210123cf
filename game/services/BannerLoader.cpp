/*
 * Drives the banner cache from start-up to a playable video. Awake or Instance picks the one live
 * loader and calls Initialize, which tidies the folder, promotes a waiting buffer, reads the
 * cached descriptor and starts GetBannerRoutine. That routine fetches the current descriptor and
 * either raises OnBannerLoaded at once or hands over to DownloadVideo, which raises it after
 * saving. bannerInfo holds what this run fetched and savedBannerInfo what the cache holds;
 * comparing the two decides on a download. A failed step ends its routine, and another check
 * starts only with DownloadBanner or ReInitialize.
 */
#include "game/services/BannerLoader.h"

#include <filesystem>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Resources.h"
#include "engine/platform/ServiceSettings.h"

namespace bs {

namespace {

// An empty path, a directory or a file system error counts as no file; the error_code form keeps a
// failed lookup from throwing.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

HttpOptions DefaultDescriptorOptions() {
    HttpOptions o;
    o.timeoutSeconds = 15;
    o.connectTimeoutSeconds = 5;
    o.maxBodyBytes = 64u << 10;  // a descriptor is a few hundred bytes
    return o;
}

HttpOptions DefaultVideoOptions() {
    HttpOptions o;
    o.timeoutSeconds = 120;
    o.connectTimeoutSeconds = 10;
    o.maxBodyBytes = 32u << 20;  // held in memory whole: a short clip, not a film
    return o;
}

// Shared by all loaders. The getters hand out copies, so a change affects only downloads started
// after it.
HttpOptions g_descriptorOptions = DefaultDescriptorOptions();
HttpOptions g_videoOptions = DefaultVideoOptions();

}  // namespace

BannerLoader::BannerLoader() : regex("(mp4|video|binary)") {}

HttpOptions BannerLoader::DescriptorOptions() { return g_descriptorOptions; }
HttpOptions BannerLoader::VideoOptions() { return g_videoOptions; }
void BannerLoader::SetDownloadOptions(HttpOptions descriptor, HttpOptions video) {
    g_descriptorOptions = std::move(descriptor);
    g_videoOptions = std::move(video);
}
void BannerLoader::ResetDownloadOptions() { SetDownloadOptions(DefaultDescriptorOptions(), DefaultVideoOptions()); }

BannerLoader* BannerLoader::Instance() {
    if (instance) return instance;
    // No live loader exists to ask for the template's name, so a temporary one supplies the
    // default templatePath.
    Node* copy = Resources::Instantiate(BannerLoader().templatePath);
    BannerLoader* made = copy ? copy->GetComponent<BannerLoader>() : nullptr;
    if (!made) {
        Log::Error("The banner loader template has no BannerLoader");
        // The copy is of no use without the component, so it is removed rather than left in the
        // scene.
        if (copy) Object::Destroy(copy);
        return nullptr;
    }
    instance = made;
    made->Initialize();
    return made;
}

bool BannerLoader::IsInstanciated() { return instance != nullptr; }

void BannerLoader::Awake() {
    if (!instance) {
        instance = this;
        Initialize();
    } else if (instance != this) {
        Object::Destroy(GetNode());
    }
}

void BannerLoader::OnDestroy() {
    // A duplicate destroyed by Awake also ends here; the test keeps it from clearing the pointer
    // to the live loader.
    if (instance == this) instance = nullptr;
}

std::string BannerLoader::DescriptorAddress() const {
    const std::string& configured = ServiceSettings::Current().promotionUrl;
    return configured.empty() ? jsonURI : configured;
}

// Each part brings its own leading slash. Without a data folder the result stays empty; a bare
// "/Banner.mp4" would point at the root of the file system.
static std::string InDataFolder(const std::string& part) {
    std::string folder = DataFolder::Path();
    return folder.empty() ? std::string() : folder + part;
}

std::string BannerLoader::VideoPath() const { return InDataFolder(BannerPartPath); }
std::string BannerLoader::BufferPath() const { return InDataFolder(BufferPartPath); }
std::string BannerLoader::DescriptorPath() const { return InDataFolder(jsonPartPath); }
bool BannerLoader::VideoIsLoaded() const { return FileExists(VideoPath()); }
bool BannerLoader::BufferIsLoaded() const { return FileExists(BufferPath()); }

// False while either descriptor is absent, so a first run with an empty cache goes on to download.
bool BannerLoader::VersionValidated() const {
    return bannerInfo && savedBannerInfo && savedBannerInfo->VersionID == bannerInfo->VersionID;
}

void BannerLoader::Initialize() {
    RemoveStaleTemporaryFiles();
    // A buffer left by an earlier run becomes the video before the new check starts. The
    // descriptor on disk was saved right after that buffer, so the one read next describes the
    // promoted video.
    if (BufferIsLoaded()) {
        RewriteBanner();
        DeleteBuffer();
    }
    LoadBannerInfo();
    Engine::Current().Scenes().DontDestroyOnLoad(GetNode());
    StartRoutine(GetBannerRoutine(DescriptorAddress()));
}

void BannerLoader::DownloadBanner() { StartRoutine(GetBannerRoutine(DescriptorAddress())); }

// A run that ended in the middle of a write leaves its temporary file; it never stands for a cache file.
void BannerLoader::RemoveStaleTemporaryFiles() const {
    std::string folder = DataFolder::Path();
    if (folder.empty()) return;
    std::error_code ec;
    for (const std::string& part : {BannerPartPath, BufferPartPath, jsonPartPath}) {
        // "/Banner.mp4" gives the prefix "Banner.mp4.tmp-", which matches leftovers such as
        // "Banner.mp4.tmp-1" but not "Banner.mp4" itself.
        std::string prefix = std::filesystem::path(folder + part).filename().string() + ".tmp-";
        for (auto it = std::filesystem::directory_iterator(folder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            if (it->path().filename().string().starts_with(prefix)) std::filesystem::remove(it->path(), ec);
    }
}

// The buffer takes the video's place in one rename: at every moment one complete video is cached.
void BannerLoader::RewriteBanner() {
    std::error_code ec;
    std::filesystem::rename(BufferPath(), VideoPath(), ec);
    if (ec) {
        Log::Error("Couldn't replace the banner video with its buffer: " + ec.message());
        return;
    }
    Log::Info("BannerSuccesfuly Replaced");
}

void BannerLoader::DeleteBuffer() {
    std::error_code ec;
    std::string buffer = BufferPath();
    if (!buffer.empty()) std::filesystem::remove(buffer, ec);
}

// A missing, unreadable or damaged file leaves savedBannerInfo as it was. If that is empty, the
// next fetched descriptor counts as a new version.
void BannerLoader::LoadBannerInfo() {
    std::string path = DescriptorPath();
    if (!FileExists(path)) return;
    Result<std::string> text = ReadWholeFile(path);
    if (!text) {
        Log::Error("Couldn't read the banner descriptor: " + text.error().message);
        return;
    }
    Result<BannerInfo> info = BannerInfo::Parse(*text);
    if (!info) {
        Log::Info("json file Damaged");
        return;
    }
    savedBannerInfo = std::move(*info);
}

bool BannerLoader::ParseBannerInfo(const std::string& text) {
    Result<BannerInfo> info = BannerInfo::Parse(text);
    if (!info) {
        Log::Info("json file Damaged");
        return false;
    }
    bannerInfo = std::move(*info);
    return true;
}

// Stores the text as it was received, so members that BannerInfo ignores stay in the file.
bool BannerLoader::SaveBannerInfo(const std::string& json) {
    std::string path = DescriptorPath();
    return !path.empty() && AtomicFile::Write(path, json);
}

// uri is taken by value because the coroutine outlives the call: its own copy stays valid across
// the wait.
Routine BannerLoader::GetBannerRoutine(std::string uri) {
    if (uri.empty() || DataFolder::Path().empty()) {
        // No address configured (or nowhere to keep the files): the game goes on without a banner.
        Log::Info("Links Download Error");
        co_return;
    }
    std::shared_ptr<HttpRequest> request = Http::GetAsync(uri, DescriptorOptions());
    co_await WaitFor(request);
    if (request->IsNetworkError() || request->IsHttpError()) {
        Log::Info("Links Download Error");
        co_return;
    }
    // The text is copied out first, since the request is released before parsing.
    std::string text = request->Text();
    request.reset();
    // A damaged descriptor is neither compared nor cached: the cache keeps the last good one.
    if (!ParseBannerInfo(text)) co_return;
    Log::Info("Links Ready");

    if (VersionValidated()) {
        Log::Info("This Video Version Already Exists");
        // A matching version alone is not enough: the video file may have been removed while its
        // descriptor stayed.
        if (VideoIsLoaded()) {
            if (OnBannerLoaded) OnBannerLoaded();
            co_return;
        }
        Log::Info("Video Was Deleted... Downloading Again");
        StartRoutine(DownloadVideo(*savedBannerInfo, text));
    } else {
        // Cached (and taken as the saved descriptor) only once its video is on disk.
        StartRoutine(DownloadVideo(*bannerInfo, text));
    }
}

// info and text are copies, so a later check that replaces bannerInfo during the wait can't change
// which descriptor is saved with this video.
Routine BannerLoader::DownloadVideo(BannerInfo info, std::string text) {
    if (VersionIsEmpty(info)) {
        Log::Info("Version Is Empty");
        co_return;
    }
    if (VideoLinkIsEmpty(info)) {
        Log::Info("Video Link Is Empty");
        co_return;
    }
    if (!Http::IsWebUrl(info.VideoURI)) {
        Log::Info("UriIsBroken");
        co_return;
    }
    std::shared_ptr<HttpRequest> request = Http::GetAsync(info.VideoURI, VideoOptions());
    co_await WaitFor(request);
    if (request->IsNetworkError() || request->IsHttpError()) {
        Log::Info("Video Download Error");
        co_return;
    }
    // A missing header becomes "", which the pattern below doesn't match, so the reply is refused.
    std::string type = request->Header("Content-Type").value_or("");
    Log::Info(type);
    // The search accepts a match anywhere in the type: "video/mp4" passes, "text/html" is turned
    // away before anything is written.
    if (!std::regex_search(type, regex)) {
        Log::Info("Not supported type");
        co_return;
    }
    const std::vector<uint8_t>& body = request->Body();
    // This view borrows the request's body without copying it, so request must stay alive until
    // the write is done.
    std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
    // Chosen after the wait, from what is on disk now. With a video already cached the new one
    // goes to the buffer, so the file that may be playing stays untouched.
    std::string target = VideoIsLoaded() ? BufferPath() : VideoPath();
    if (target.empty() || !AtomicFile::Write(target, bytes)) co_return;
    Log::Info("Video Downloaded in: " + target);
    if (!SaveBannerInfo(text)) co_return;
    // Updated only after both files are written. A later check in this run that finds the same
    // version then raises OnBannerLoaded without another download.
    savedBannerInfo = std::move(info);
    if (OnBannerLoaded) OnBannerLoaded();
}

void BannerLoader::Describe(ComponentTypeBuilder<BannerLoader>& t) {
    t.Field("jsonURI", &BannerLoader::jsonURI)
        .Field("templatePath", &BannerLoader::templatePath)
        .Field("BannerPartPath", &BannerLoader::BannerPartPath)
        .Field("BufferPartPath", &BannerLoader::BufferPartPath)
        .Field("jsonPartPath", &BannerLoader::jsonPartPath)
        .State("bannerInfo", &BannerLoader::bannerInfo)
        .State("savedBannerInfo", &BannerLoader::savedBannerInfo);
}

}  // namespace bs
