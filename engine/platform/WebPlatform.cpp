// The browser's side of the platform layer: links, fullscreen and orientation, the wake lock and a
// hidden tab.
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Http.h"
#include "engine/platform/Application.h"

namespace bs {

namespace {
bool g_hidden = false;
WebPlatform::PauseHandler g_pauseHandler;
}  // namespace

// The bodies of EM_JS are JavaScript, which the C++ formatter would break.
// clang-format off
// The page's part, kept in Module.bandstagePlatform: a link waiting for a touch and the wake lock.
EM_JS(void, bs_web_platform_install, (), {
    var p = Module.bandstagePlatform = { pendingUrl: null, wantAwake: false, lock: null };
    p.openNow = function(url) { window.open(url, '_blank', 'noopener,noreferrer'); };
    p.requestWakeLock = function() {
        if (!p.wantAwake || p.lock || document.hidden || !navigator.wakeLock) return;
        navigator.wakeLock.request('screen').then(function(lock) {
            p.lock = lock;
            lock.addEventListener('release', function() { p.lock = null; });
            if (!p.wantAwake) lock.release();
        }).catch(function(e) { console.log('wake lock: ' + e.message); });
    };
    // Fullscreen may be asked for only inside a touch's or key's own handler: the game's frame (which
    // sees the tap a frame later) only arms it, and the next end of a touch asks, synchronously.
    p.wantFullscreen = false;
    p.requestFullscreen = function() {
        p.wantFullscreen = false;
        if (document.fullscreenElement) return;
        var root = document.documentElement;
        var ask = root.requestFullscreen || root.webkitRequestFullscreen;
        if (!ask) { console.log('fullscreen: this browser has none'); return; }
        var r = ask.call(root, { navigationUI: 'hide' });
        if (r && r.catch) r.catch(function(e) { console.log('fullscreen: ' + e.message); });
    };
    // In fullscreen a tablet turns the game sideways where the browser lets a page lock it.
    document.addEventListener('fullscreenchange', function() {
        if (!document.fullscreenElement || !screen.orientation || !screen.orientation.lock) return;
        screen.orientation.lock('landscape').catch(function(e) { console.log('orientation: ' + e.message); });
    });
    var gesture = function() {
        if (p.wantFullscreen) p.requestFullscreen();
        if (p.pendingUrl) {
            var url = p.pendingUrl;
            p.pendingUrl = null;
            p.openNow(url);
        }
        p.requestWakeLock();
    };
    ['pointerup', 'touchend', 'keyup', 'click'].forEach(function(type) {
        document.addEventListener(type, gesture, { passive: true });
    });
    document.addEventListener('visibilitychange', function() {
        if (!document.hidden) p.requestWakeLock();
    });
});

EM_JS(void, bs_web_open_url, (const char* url), {
    var text = UTF8ToString(url);
    var p = Module.bandstagePlatform;
    // A touch a moment ago still counts (the game sees the tap in the frame after it).
    if (navigator.userActivation && navigator.userActivation.isActive) {
        p.openNow(text);
    } else {
        p.pendingUrl = text;
        console.log('the link opens at the next touch: ' + text);
    }
});

EM_JS(void, bs_web_fullscreen, (int on), {
    var p = Module.bandstagePlatform;
    if (!on) {
        p.wantFullscreen = false;
        if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function() {});
        return;
    }
    // A touch a moment ago still counts; else the next one asks.
    if (navigator.userActivation && navigator.userActivation.isActive) p.requestFullscreen();
    else p.wantFullscreen = true;
});

EM_JS(int, bs_web_is_fullscreen, (), {
    return document.fullscreenElement || Module.bandstagePlatform.wantFullscreen ? 1 : 0;
});

EM_JS(void, bs_web_keep_awake, (int awake), {
    var p = Module.bandstagePlatform;
    p.wantAwake = !!awake;
    if (awake)
        p.requestWakeLock();
    else if (p.lock)
        p.lock.release();
});

// clang-format on

static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (bool(e->hidden) == g_hidden) return EM_FALSE;
    g_hidden = e->hidden;
    Log::Info(g_hidden ? "the tab is hidden: the game pauses" : "the tab is shown again: the game goes on");
    if (g_pauseHandler) g_pauseHandler(g_hidden);
    return EM_FALSE;
}

void WebPlatform::Install() {
    bs_web_platform_install();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
    EmscriptenVisibilityChangeEvent now{};
    if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS) g_hidden = now.hidden;
    Application::SetUrlHandler([](const std::string& url) {
        if (!OpenUrl(url)) Log::Warning("no handler opened " + url);
    });
}

bool WebPlatform::OpenUrl(const std::string& url) {
    if (!Http::IsWebUrl(url)) return false;
    bs_web_open_url(url.c_str());
    return true;
}

void WebPlatform::SetFullscreen(bool fullscreen) { bs_web_fullscreen(fullscreen ? 1 : 0); }

bool WebPlatform::IsFullscreen() { return bs_web_is_fullscreen() != 0; }

void WebPlatform::KeepScreenAwake(bool awake) { bs_web_keep_awake(awake ? 1 : 0); }

bool WebPlatform::PageHidden() { return g_hidden; }

void WebPlatform::SetPauseHandler(PauseHandler handler) { g_pauseHandler = std::move(handler); }

}  // namespace bs
#endif  // __EMSCRIPTEN__
