#pragma once
#include <functional>
#include <string>

namespace bs {

// The platform layer in a web page (the browser build only; WebPlatform.cpp is empty elsewhere).
// A page may open a tab, go fullscreen or keep the screen awake only around a person's touch or key,
// so each of these is done at once when the browser allows it and otherwise at the next touch.
class WebPlatform {
public:
    static constexpr const char* NAME = "Web";

    // Hooks the game into the page: Application::OpenURL opens a new tab, the pause handler hears
    // when the tab is hidden and shown, and the wake lock is asked for again when it comes back.
    static void Install();
    // Opens an http(s) address in a new tab, now when the page has a touch or key still in hand,
    // else at the next one. Other addresses are refused (false).
    static bool OpenUrl(const std::string& url);
    // Fullscreen at the next touch or key (a page cannot switch without one); false leaves it.
    static void SetFullscreen(bool fullscreen);
    // Whether the page is fullscreen now (a person may also leave it with the browser's own key or
    // gesture), or is waiting for a touch to go there.
    static bool IsFullscreen();
    // The screen's wake lock while `awake`, where the browser has one (and again after the tab was
    // hidden, which drops it).
    static void KeepScreenAwake(bool awake);
    // True while the tab is hidden: the host runs no frames then.
    static bool PageHidden();
    // Called with true when the tab is hidden and false when it is shown again (the player pauses
    // the sound with it).
    using PauseHandler = std::function<void(bool hidden)>;
    static void SetPauseHandler(PauseHandler handler);
};

}  // namespace bs
