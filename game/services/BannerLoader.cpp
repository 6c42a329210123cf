#include "game/services/BannerLoader.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Resources.h"
#include "engine/platform/ServiceSettings.h"
#include "engine/video/VideoFile.h"

namespace bs {

namespace {

// A descriptor is a few hundred bytes; the same limit as its download.
constexpr size_t MAX_DESCRIPTOR_BYTES = 64u << 10;

// An empty path, a directory or a file system error counts as no file; the error_code form keeps a
// failed lookup from throwing.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

void Remove(const std::string& path) {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(path, ec);
}

// Whether a local file opens as video; the answer is kept while the file stays the same, so asking
// each frame costs one stat.
bool OpensAsVideo(const std::string& path, std::string* why = nullptr) {
    struct Seen {
        ino_t inode;
        off_t size;
        int64_t modified;
        bool ok;
        std::string why;
    };
    static std::map<std::string, Seen> seen;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        if (why) *why = "No such file";
        return false;
    }
    const int64_t modified = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    auto it = seen.find(path);
    if (it == seen.end() || it->second.inode != st.st_ino || it->second.size != st.st_size ||
        it->second.modified != modified) {
        VideoInfo info;
        std::string error;
        bool ok = VideoFile::Inspect(path, info, error);
        it = seen.insert_or_assign(path, Seen{st.st_ino, st.st_size, modified, ok, error}).first;
    }
    if (why) *why = it->second.why;
    return it->second.ok;
}

bool Rename(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec) error = ec.message();
    return !ec;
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

// False while either descriptor is absent, so a first run with an empty cache goes on to download.
bool BannerLoader::VersionValidated() const {
    return bannerInfo && savedBannerInfo && savedBannerInfo->VersionID == bannerInfo->VersionID;
}

std::string BannerLoader::BufferDescriptorPath() const { return InDataFolder(bufferJsonPartPath); }
bool BannerLoader::VideoIsLoaded() const { return OpensAsVideo(VideoPath()); }
bool BannerLoader::BufferIsLoaded() const { return OpensAsVideo(BufferPath()); }

void BannerLoader::Initialize() {
    _swapFailed = false;
    RemoveStaleTemporaryFiles();
    ClearWhatIsNoFile();
    AdoptOldBufferLayout();
    bool replaced = Exists(BufferPath()) && RewriteBanner();
    ForgetDamagedVideo();
    LoadBannerInfo();
    Engine::Current().Scenes().DontDestroyOnLoad(GetNode());
    // A view may be opening the old file: it chooses again, the new file with its own link.
    if (replaced && OnBannerLoaded) OnBannerLoaded();
    StartCheck();
}

void BannerLoader::DownloadBanner() { StartCheck(); }

// One check at a time: two in the same frame (the loader's own and the view's) would fetch the same
// video twice, the second copy into the buffer.
void BannerLoader::StartCheck() {
    if (*_checking) {
        Log::Info("A banner check is running: this one joins it");
        return;
    }
    *_checking = true;
    StartRoutine(GetBannerRoutine(DescriptorAddress(), _checking));
}

// A run that ended in the middle of a write leaves its temporary file; it never stands for a cache file.
void BannerLoader::RemoveStaleTemporaryFiles() const {
    std::string folder = DataFolder::Path();
    if (folder.empty()) return;
    std::error_code ec;
    for (const std::string& part : {BannerPartPath, BufferPartPath, jsonPartPath, bufferJsonPartPath}) {
        std::string prefix = std::filesystem::path(folder + part).filename().string() + ".tmp-";
        for (auto it = std::filesystem::directory_iterator(folder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            if (it->path().filename().string().starts_with(prefix)) std::filesystem::remove(it->path(), ec);
    }
}

// Something that is not a plain file under a cache name (a folder, a pipe, a link to a device) would
// block or fail every read and write of it: it is reported and removed (a folder only when empty).
void BannerLoader::ClearWhatIsNoFile() const {
    for (const std::string& path : {VideoPath(), BufferPath(), DescriptorPath(), BufferDescriptorPath()}) {
        if (!Exists(path) || FileExists(path)) continue;
        std::error_code ec;
        const bool folder = std::filesystem::is_directory(std::filesystem::symlink_status(path, ec));
        const std::string what = folder ? "is a folder, not a file" : "is not a regular file";
        std::filesystem::remove(path, ec);
        if (ec)
            Log::Error("Banner cache: " + path + " " + what + "; cannot remove it: " + ec.message());
        else
            Log::Warning("Banner cache: " + path + " " + what + "; removed");
    }
}

// Caches written before each video kept its own descriptor hold one descriptor, the newest video's:
// with a buffer waiting, it describes the buffer, so it moves beside it.
void BannerLoader::AdoptOldBufferLayout() const {
    if (!FileExists(BufferPath()) || Exists(BufferDescriptorPath()) || !FileExists(DescriptorPath())) return;
    std::string error;
    if (!Rename(DescriptorPath(), BufferDescriptorPath(), error))
        Log::Error("Banner cache: cannot move " + DescriptorPath() + " beside the buffer: " + error);
}

// A cached video that does not open as video counts as missing and is fetched again. Without a video
// decoder nothing can be told about it: it is kept for a run that has one.
void BannerLoader::ForgetDamagedVideo() {
    std::string why;
    if (!FileExists(VideoPath()) || !VideoFile::HasDecoder() || OpensAsVideo(VideoPath(), &why)) return;
    Log::Warning("Banner cache: " + VideoPath() + " does not open as video (" + why + "); removed");
    Remove(VideoPath());
}

// The buffer takes the video's place by one rename, and only once it opens as video. Its descriptor
// goes first, as a copy, so that a crash between the two leaves the new descriptor with the buffer it
// describes (the old layout, adopted at the next start), and a failed rename puts the old one back.
bool BannerLoader::RewriteBanner() {
    std::string why;
    if (!VideoFile::HasDecoder()) return false;  // left as it is until a run can check it
    if (!OpensAsVideo(BufferPath(), &why)) {
        Log::Warning("Banner cache: " + BufferPath() + " does not open as video (" + why + "); removed");
        DeleteBuffer();
        return false;
    }
    std::optional<std::string> oldDescriptor = ReadFile(DescriptorPath(), nullptr, MAX_DESCRIPTOR_BYTES);
    std::optional<std::string> newDescriptor = ReadFile(BufferDescriptorPath(), nullptr, MAX_DESCRIPTOR_BYTES);
    std::string error;
    if (newDescriptor) {
        if (!AtomicFile::Write(DescriptorPath(), *newDescriptor, &error)) {
            TellOnce(true, "Couldn't replace the banner video with its buffer: " + error);
            return false;
        }
    } else {
        Remove(DescriptorPath());  // the buffer's descriptor is unknown: the old one is not it
    }
    if (!Rename(BufferPath(), VideoPath(), error)) {
        TellOnce(true, "Couldn't replace the banner video with its buffer: " + VideoPath() + ": " + error +
                           "; both are kept");
        if (oldDescriptor)
            AtomicFile::Write(DescriptorPath(), *oldDescriptor);
        else
            Remove(DescriptorPath());
        _swapFailed = true;
        return false;
    }
    Remove(BufferDescriptorPath());
    _videoInfo = _bufferInfo;
    _bufferInfo.reset();
    savedBannerInfo = _videoInfo;
    Log::Info("BannerSuccesfuly Replaced");
    return true;
}

void BannerLoader::DeleteBuffer() {
    Remove(BufferPath());
    Remove(BufferDescriptorPath());
    _bufferInfo.reset();
    savedBannerInfo = _videoInfo;
}

std::optional<BannerLoader::CachedVideo> BannerLoader::NewestVideo() {
    // After a failed swap the buffer plays where it is until the next start tries again.
    if (Exists(BufferPath()) && !_swapFailed) RewriteBanner();
    if (BufferIsLoaded()) return CachedVideo{BufferPath(), _bufferInfo};  // the rename failed: both are kept
    if (VideoIsLoaded()) return CachedVideo{VideoPath(), _videoInfo};
    return std::nullopt;
}

void BannerLoader::TellOnce(bool error, const std::string& message) const {
    if (!_told.insert(message).second) return;
    if (error)
        Log::Error(message);
    else
        Log::Info(message);
}

std::optional<BannerInfo> BannerLoader::ReadDescriptor(const std::string& path) const {
    if (!Exists(path)) return std::nullopt;
    Result<std::string> text = ReadWholeFile(path, MAX_DESCRIPTOR_BYTES);
    if (!text) {
        TellOnce(false, "json file Damaged: " + text.error().message);
        return std::nullopt;
    }
    Result<BannerInfo> info = BannerInfo::Parse(*text);
    if (!info) {
        TellOnce(false, "json file Damaged: " + path + ": " + info.error().message);
        return std::nullopt;
    }
    return std::move(*info);
}

void BannerLoader::LoadBannerInfo() {
    _videoInfo = ReadDescriptor(DescriptorPath());
    _bufferInfo = FileExists(BufferPath()) ? ReadDescriptor(BufferDescriptorPath()) : std::nullopt;
    if (!FileExists(BufferPath())) Remove(BufferDescriptorPath());  // it describes nothing
    savedBannerInfo = FileExists(BufferPath()) ? _bufferInfo : _videoInfo;
}

bool BannerLoader::ParseBannerInfo(const std::string& text) {
    Result<BannerInfo> info = BannerInfo::Parse(text);
    if (!info) {
        Log::Info("json file Damaged: " + info.error().message);
        return false;
    }
    bannerInfo = std::move(*info);
    return true;
}

Routine BannerLoader::GetBannerRoutine(std::string uri, std::shared_ptr<bool> running) {
    // However the check ends (or is abandoned with the loader), the next one may start.
    struct Running {
        std::shared_ptr<bool> flag;
        ~Running() { *flag = false; }
    } guard{std::move(running)};
    if (uri.empty()) {
        // No address configured: the game goes on without a banner.
        Log::Info("Links Download Error: no promotion address is set");
        co_return;
    }
    if (DataFolder::Path().empty()) {
        Log::Info("Links Download Error: there is no data folder to keep the banner in");
        co_return;
    }
    std::shared_ptr<HttpRequest> request = Http::GetAsync(uri, DescriptorOptions());
    co_await WaitFor(request);
    if (request->IsNetworkError() || request->IsHttpError()) {
        Log::Info("Links Download Error: " + request->Error());
        co_return;
    }
    std::string text = request->Text();
    request.reset();
    // A damaged descriptor is neither compared nor cached: the cache keeps the last good one.
    if (!ParseBannerInfo(text)) co_return;
    Log::Info("Links Ready");

    BannerInfo info = *bannerInfo;  // what the video is fetched from
    if (VersionValidated()) {
        Log::Info("This Video Version Already Exists");
        if (BufferIsLoaded() || VideoIsLoaded()) {
            if (OnBannerLoaded) OnBannerLoaded();
            co_return;
        }
        Log::Info("Video Was Deleted... Downloading Again");
        info = *savedBannerInfo;
    }

    if (VersionIsEmpty(info)) {
        Log::Info("Version Is Empty");
        co_return;
    }
    if (VideoLinkIsEmpty(info)) {
        Log::Info("Video Link Is Empty");
        co_return;
    }
    if (!Http::IsWebUrl(info.VideoURI)) {
        Log::Info("UriIsBroken: " + info.VideoURI);
        co_return;
    }
    request = Http::GetAsync(info.VideoURI, VideoOptions());
    co_await WaitFor(request);
    if (request->IsNetworkError() || request->IsHttpError()) {
        Log::Info("Video Download Error: " + request->Error());
        co_return;
    }
    std::optional<std::string> type = request->Header("Content-Type");
    Log::Info(type.value_or(""));
    if (!type || !std::regex_search(*type, regex)) {
        Log::Info("Not supported type: " + (type ? *type : std::string("the answer has no Content-Type")));
        co_return;
    }
    const std::vector<uint8_t>& body = request->Body();
    // Kept beside the video: this run's descriptor, whose text is the one written.
    if (!StoreVideo(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()), *bannerInfo, text))
        co_return;
    if (OnBannerLoaded) OnBannerLoaded();
}

// The video is written under a temporary name and checked there; only a file that opens as video takes
// a cache name, with the descriptor it came with written beside it first (a descriptor without its
// video is removed at the next start; a video never stands beside another video's descriptor).
bool BannerLoader::StoreVideo(std::string_view bytes, const BannerInfo& info, const std::string& text) {
    const bool toBuffer = VideoIsLoaded();
    const std::string target = toBuffer ? BufferPath() : VideoPath();
    const std::string descriptor = toBuffer ? BufferDescriptorPath() : DescriptorPath();
    const std::string staged = target + ".tmp-check";
    std::string error, why;
    if (!AtomicFile::Write(staged, bytes, &error)) {
        Log::Info("Video Download Error: " + error);
        return false;
    }
    if (!OpensAsVideo(staged, &why)) {
        Remove(staged);
        Log::Info("Video Download Error: the answer does not open as video (" + why + ")");
        return false;
    }
    Remove(target);
    Remove(descriptor);
    if (!AtomicFile::Write(descriptor, text, &error) || !Rename(staged, target, error)) {
        Remove(staged);
        Remove(descriptor);
        Log::Info("Video Download Error: cannot keep the video in " + target + ": " + error);
        if (toBuffer) DeleteBuffer();
        return false;
    }
    Log::Info("Video Downloaded in: " + target);
    (toBuffer ? _bufferInfo : _videoInfo) = info;
    savedBannerInfo = info;
    return true;
}

void BannerLoader::Describe(ComponentTypeBuilder<BannerLoader>& t) {
    t.Field("jsonURI", &BannerLoader::jsonURI)
        .Field("templatePath", &BannerLoader::templatePath)
        .Field("BannerPartPath", &BannerLoader::BannerPartPath)
        .Field("BufferPartPath", &BannerLoader::BufferPartPath)
        .Field("jsonPartPath", &BannerLoader::jsonPartPath)
        .Field("bufferJsonPartPath", &BannerLoader::bufferJsonPartPath)
        .State("bannerInfo", &BannerLoader::bannerInfo)
        .State("savedBannerInfo", &BannerLoader::savedBannerInfo);
}

}  // namespace bs
