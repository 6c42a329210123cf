#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace bs {

enum class SleepTimeout { SystemSetting, NeverSleep };

// App-wide settings the game asks for and the player carries out (the SDL player opens URLs with the
// system's handler, keeps the screen awake and paces frames). Main thread.
class Application {
public:
    static std::string Version();
    static std::string Platform();  // "Linux"; "Web" in a page

    // Opens a web page with the handler the player set. Only http and https URLs are opened; others are
    // logged and refused (false).
    static bool OpenURL(std::string_view url);
    // As OpenURL, for links that may also point at the store ("market://details?id=...").
    static bool OpenLink(std::string_view url);
    // An http or https URL, or a store link; never a file, a script or anything with spaces.
    static bool IsOpenableLink(std::string_view url);
    static bool IsStoreLink(std::string_view url);
    static const std::string& LastOpenedUrl();  // "" until a URL was opened
    using UrlHandler = std::function<void(const std::string& url)>;
    static void SetUrlHandler(UrlHandler handler);

    // Frames per second the player aims for; -1 is the platform's own pace.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Whether the screen may dim and sleep while the game runs.
    static bs::SleepTimeout SleepTimeout();
    static void SetSleepTimeout(bs::SleepTimeout timeout);

    // Fullscreen, carried out by the player's handler (a page switches at the grown-up's touch).
    // ToggleFullscreen goes behind the parental gate when the settings ask for it, as links do.
    using FullscreenHandler = std::function<void(bool fullscreen)>;
    static void SetFullscreenHandler(FullscreenHandler handler);
    static bool Fullscreen();
    static void SetFullscreen(bool fullscreen);
    static bool ToggleFullscreen();

    // Back to the start-up values (the handler too): a fresh run, for tests and the headless player.
    static void Reset();

private:
    // Every checked link that leaves the game ends here: behind the parental gate when the settings
    // ask for it (ServiceSettings::parentalGate), else at once. True when opened or the gate shown.
    static bool LeaveGame(const std::string& url);
};

}  // namespace bs
