// The browser build has no decoder module (VideoFileWeb.cpp).
#ifndef __EMSCRIPTEN__
#include "engine/video/VideoModule.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/video/VideoCodec.h"

namespace bs {
namespace {

enum class Stage { Idle, Loading, Done };
constexpr std::chrono::seconds MAX_DEFERRAL{3};

struct ModuleState {
    std::mutex mutex;
    std::condition_variable done;
    Stage stage = Stage::Idle;
    const VideoCodec* codec = nullptr;
    bool deferred = false;  // Defer() until Release()
    std::condition_variable released;
    std::thread worker;

    // A process that ends while the module loads waits for it rather than tearing the state down under it.
    ~ModuleState() {
        if (worker.joinable()) worker.join();
    }
};

// The loading maps over a hundred libraries: the frame thread goes first while it does.
void BackgroundPriority() {
#ifdef __linux__
    sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &none);
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 5);
#endif
}

ModuleState& State() {
    static ModuleState s;
    return s;
}

// The first candidate that exists is the one loaded; its failure is the reason for no video.
const VideoCodec* Load(std::string& reason) {
    std::error_code ec;
    for (const std::string& path : VideoModule::Candidates()) {
        if (!std::filesystem::exists(path, ec)) continue;
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            reason = why ? why : path + " does not load";
            return nullptr;
        }
        auto entry = reinterpret_cast<VideoCodecEntry>(dlsym(module, VIDEO_CODEC_ENTRY));
        const VideoCodec* codec = entry ? entry(VIDEO_CODEC_ABI) : nullptr;
        if (!codec) {
            // A module of another build: left loaded (unloading code that may have started threads is unsafe).
            reason = path + (entry ? " was built for another version of the game" : " is not the game's video decoder");
            return nullptr;
        }
        Log::Info("Video decoder: " + path);
        return codec;
    }
    reason = "not found in";
    for (const std::string& path : VideoModule::Candidates()) reason += " " + path;
    return nullptr;
}

void Settle(ModuleState& s, const VideoCodec* codec, const std::string& reason) {
    if (!codec)
        Log::Warning("No video: the video decoder cannot be loaded (" + reason + "); the game goes on without video");
    {
        std::lock_guard lock(s.mutex);
        s.codec = codec;
        s.stage = Stage::Done;
    }
    s.done.notify_all();
}

}  // namespace

std::vector<std::string> VideoModule::Candidates() {
    const char* chosen = std::getenv("BS_VIDEO_MODULE");
    if (chosen && *chosen) return {chosen};
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        paths.push_back((self.parent_path() / BS_VIDEO_MODULE_FROM_BIN).lexically_normal().string());
        // Installed (its assets beside it, as Resources finds them), it uses its own decoder only.
        if (fs::is_directory(self.parent_path().parent_path() / "share/bandstage/assets/scenes", ec)) return paths;
    }
#ifdef BS_VIDEO_MODULE_BUILD_PATH
    paths.push_back(BS_VIDEO_MODULE_BUILD_PATH);
#endif
    return paths;
}

void VideoModule::Defer() {
    ModuleState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.stage == Stage::Idle) s.deferred = true;
}

void VideoModule::Release() {
    ModuleState& s = State();
    {
        std::lock_guard lock(s.mutex);
        s.deferred = false;
    }
    s.released.notify_all();
    Request();
}

void VideoModule::Request() {
    ModuleState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.stage != Stage::Idle || s.deferred) return;
    s.stage = Stage::Loading;
    s.worker = std::thread([&s] {
        BackgroundPriority();
        std::string reason;
        const VideoCodec* codec = Load(reason);
        Settle(s, codec, reason);
    });
}

bool VideoModule::Loaded() {
    ModuleState& s = State();
    std::lock_guard lock(s.mutex);
    return s.stage == Stage::Done;
}

const VideoCodec* VideoModule::Codec() {
    ModuleState& s = State();
    std::unique_lock lock(s.mutex);
    if (s.stage == Stage::Idle) {
        s.stage = Stage::Loading;
        s.deferred = false;
        lock.unlock();
        std::string reason;
        const VideoCodec* codec = Load(reason);
        Settle(s, codec, reason);
        return codec;
    }
    s.done.wait(lock, [&s] { return s.stage == Stage::Done; });
    return s.codec;
}

const VideoCodec* VideoModule::AwaitCodec() {
    ModuleState& s = State();
    {
        std::unique_lock lock(s.mutex);
        // Bounded, so a host that never releases it (no first frame) still gets its video.
        s.released.wait_for(lock, MAX_DEFERRAL, [&s] { return !s.deferred || s.stage != Stage::Idle; });
    }
    return Codec();
}

}  // namespace bs
#endif  // __EMSCRIPTEN__
