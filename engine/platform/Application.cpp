/*
 * Keeps the application's settings in one shared state object and passes requests to the handlers
 * installed there. A link is checked first, then LeaveGame either opens it at once or gives the
 * opening step to the parental gate as a callback. Fullscreen toggling takes the same fork. Frame
 * rate and sleep timeout are merely stored here until read.
 */
#include "engine/platform/Application.h"

#include "engine/core/Log.h"
#include "engine/io/Http.h"
#include "engine/platform/ParentalGate.h"
#include "engine/platform/ServiceSettings.h"
#include "engine/platform/WebPlatform.h"

namespace bs {

namespace {

struct AppState {
    std::string lastUrl;
    Application::UrlHandler handler;
    int targetFrameRate = -1;
    SleepTimeout sleep = SleepTimeout::SystemSetting;
    Application::FullscreenHandler fullscreenHandler;
    bool fullscreen = false;
};

// Built on first use, so callers do not depend on static initialisation order. Access is not
// locked.
AppState& State() {
    static AppState s;
    return s;
}

}  // namespace

std::string Application::Version() { return BS_VERSION; }

std::string Application::Platform() {
#if defined(__EMSCRIPTEN__)
    return WebPlatform::NAME;
#elif defined(__linux__)
    return "Linux";
#elif defined(__APPLE__)
    return "macOS";
#elif defined(_WIN32)
    return "Windows";
#else
    return "Unknown";
#endif
}

bool Application::OpenURL(std::string_view url) {
    if (!Http::IsWebUrl(url)) {
        Log::Error("Application: refusing to open '" + std::string(url) + "': only http and https URLs are opened");
        return false;
    }
    return LeaveGame(std::string(url));
}

bool Application::IsStoreLink(std::string_view url) {
    constexpr std::string_view STORE = "market://";
    if (url.size() <= STORE.size() || url.substr(0, STORE.size()) != STORE) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

bool Application::IsOpenableLink(std::string_view url) { return Http::IsWebUrl(url) || IsStoreLink(url); }

bool Application::OpenLink(std::string_view url) {
    if (!IsOpenableLink(url)) {
        Log::Error("Application: refusing to open '" + std::string(url) + "': only web and store links are opened");
        return false;
    }
    return LeaveGame(std::string(url));
}

bool Application::LeaveGame(const std::string& url) {
    // Holds its own copy of the URL, since the gate may run it after this call has returned.
    // LastOpenedUrl changes only when it runs, even with no handler set.
    auto open = [url] {
        AppState& s = State();
        s.lastUrl = url;
        if (s.handler) s.handler(s.lastUrl);
    };
    if (ServiceSettings::Current().parentalGate) return ParentalGate::Ask(url, open);
    open();
    return true;
}

const std::string& Application::LastOpenedUrl() { return State().lastUrl; }
void Application::SetUrlHandler(UrlHandler handler) { State().handler = std::move(handler); }
int Application::TargetFrameRate() { return State().targetFrameRate; }
// Zero and negatives all become -1, so 0 reads back as -1 and 60 as 60.
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps <= 0 ? -1 : fps; }
bs::SleepTimeout Application::SleepTimeout() { return State().sleep; }
void Application::SetSleepTimeout(bs::SleepTimeout timeout) { State().sleep = timeout; }
void Application::SetFullscreenHandler(FullscreenHandler handler) { State().fullscreenHandler = std::move(handler); }
bool Application::Fullscreen() {
#ifdef __EMSCRIPTEN__
    // The page's own state: the browser's key or gesture may have left fullscreen behind our back.
    if (State().fullscreenHandler) return WebPlatform::IsFullscreen();
#endif
    return State().fullscreen;
}
void Application::SetFullscreen(bool fullscreen) {
    AppState& s = State();
    // Stored before the handler runs; a handler installed later is not told the current value.
    s.fullscreen = fullscreen;
    if (s.fullscreenHandler) s.fullscreenHandler(fullscreen);
}
bool Application::ToggleFullscreen() {
    // Reads the state when it runs, not when the gate is asked, so it flips whatever holds by
    // then.
    auto toggle = [] { SetFullscreen(!Fullscreen()); };
    if (ServiceSettings::Current().parentalGate) return ParentalGate::Ask("full screen", toggle);
    toggle();
    return true;
}
// Assigns in place, so references from LastOpenedUrl stay valid and then read "".
void Application::Reset() { State() = AppState{}; }

}  // namespace bs
