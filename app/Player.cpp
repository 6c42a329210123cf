#include "app/Player.h"

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "app/GameTypes.h"
#include "app/Script.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"
#include "engine/io/SceneDump.h"
#include "engine/platform/Application.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SdlWindowEvents.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/runtime/SceneRenderer.h"

namespace bs {

namespace {
constexpr double HEADLESS_DT = 1.0 / 60.0;
constexpr double MAX_WINDOW_DT = 0.1;  // a stalled frame does not fast-forward the game
const char* NO_DISPLAY_SCREENSHOT = "bandstage-screenshot.png";
const char* NO_DISPLAY_RECORDING = "bandstage-recording.wav";
constexpr size_t MAX_SCRIPT_BYTES = 1 << 20;  // hours of scripted play; anything larger is not a script

}  // namespace

// The windowed loop's state from one frame to the next.
struct Player::Windowed {
    explicit Windowed(SdlBackend& window) : events(window) {}
    SdlWindowEvents events;
    std::optional<ScriptPlayer> script;
    SleepTimeout sleep = SleepTimeout::SystemSetting;
    std::chrono::steady_clock::time_point last, frameStart;
    double elapsed = 0;
    bool held = false, releaseNext = false;
    Vector2 pointer{};
};

Player::Player(PlayerOptions options) : _options(std::move(options)) {}

Player::~Player() {
    _windowed.reset();
    // The scene goes before the renderer and the window it draws into.
    if (_engine) _engine->Service<SceneRenderer>().Attach(nullptr);
    _engine.reset();
    _backend.reset();
}

#ifndef __EMSCRIPTEN__
// A desktop session says where its display is; without one (a server, CI) there is no window to open.
static bool HasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}
#endif

// Without a window the run still leaves something to look at and listen to.
void Player::FallBackToHeadless(const std::string& why) {
    std::cout << "No display found (" << why << "): running headless.\n";
    _options.headless = true;
    if (!_options.screenshot) _options.screenshot = NO_DISPLAY_SCREENSHOT;
    if (!_options.recordAudio) _options.recordAudio = NO_DISPLAY_RECORDING;
}

bool Player::OpenOutput() {
#ifdef __EMSCRIPTEN__
    // A page always has its canvas; an offscreen run there would show nothing.
    _options.headless = false;
#else
    if (!_options.headless && !HasDisplay()) FallBackToHeadless("neither DISPLAY nor WAYLAND_DISPLAY is set");
#endif
    if (!_options.headless) {
        SdlWindowOptions w;
        w.width = _options.width;
        w.height = _options.height;
        w.fullscreen = _options.fullscreen;
        try {
            auto window = std::make_unique<SdlBackend>(w);
            _window = window.get();
            _backend = std::move(window);
        } catch (const std::exception& e) {
#ifdef __EMSCRIPTEN__
            Log::Error(std::string("the page's canvas could not be opened: ") + e.what());
            return false;
#else
            FallBackToHeadless(e.what());
#endif
        }
    }
    if (_options.headless) _backend = std::make_unique<OffscreenBackend>(_options.width, _options.height);
    PixelSize size = _backend->Size();
    _engine->SetScreenSize(size.width, size.height);
    _engine->Service<SceneRenderer>().Attach(_backend.get());
    return true;
}

bool Player::Screenshot(const std::string& path) {
    bool ok = SaveScreenshot(*_backend, path);
    if (ok) std::cout << "Screenshot: " << path << "\n";
    return ok;
}

std::string Player::DumpText() const {
    std::ostringstream out;
    DumpScene(out);
    return out.str();
}

bool Player::Dump(const std::string& path) {
    std::string text = DumpText();
    bool ok = AtomicFile::Write(path, text);
    if (ok)
        std::cout << "State dump: " << path << "\n";
    else
        Log::Error("could not write the dump " + path);
    return ok;
}

int Player::Run() {
    int code = Start();
    if (code != KEEP_RUNNING) return code;
    code = _options.headless ? RunHeadless() : RunWindowed();
    Finish();
    return code;
}

int Player::Start() {
    if (_options.help) {
        std::cout << UsageText();
        return 0;
    }
    RegisterGameTypes();
    if (_options.dataDir) DataFolder::SetOverride(*_options.dataDir);
    _engine = std::make_unique<Engine>();
    InstallSceneFiles(*_engine);
    if (_options.listScenes) {
        for (auto& name : _engine->Scenes().SceneNames()) std::cout << name << "\n";
        return 0;
    }
    if (!OpenOutput()) return 1;

    AudioSystem& audio = _engine->Service<AudioSystem>();
    if (_options.headless) {
        if (_options.recordAudio && !audio.StartRecording(*_options.recordAudio)) return 1;
    } else if (!audio.AttachDevice()) {
        Log::Warning("no audio device: the game plays silently");
    }

    std::string scene = _options.scene.empty() ? DEFAULT_SCENE : _options.scene;
    if (!_engine->Scenes().LoadScene(scene)) {
        std::cerr << "The scene '" << scene << "' could not be loaded. Scenes:";
        for (auto& n : _engine->Scenes().SceneNames()) std::cerr << " " << n;
        std::cerr << "\n";
        return 2;
    }
    return KEEP_RUNNING;
}

static std::optional<ScriptPlayer> LoadScript(const std::optional<std::string>& path, bool& failed) {
    failed = false;
    if (!path) return std::nullopt;
    std::string error;
    auto text = ReadFile(*path, &error, MAX_SCRIPT_BYTES);
    if (!text) {
        std::cerr << "cannot read the script: " << error << "\n";
        failed = true;
        return std::nullopt;
    }
    auto actions = ParseScript(*text, error);
    if (!actions) {
        std::cerr << *path << ": " << error << "\n";
        failed = true;
        return std::nullopt;
    }
    return ScriptPlayer(std::move(*actions));
}

int Player::RunHeadless() {
    bool failed;
    std::optional<ScriptPlayer> script = LoadScript(_options.script, failed);
    if (failed) return 2;
    double seconds = _options.seconds ? *_options.seconds : (script ? 3600.0 : DEFAULT_HEADLESS_SECONDS);
    long frames = long(seconds / HEADLESS_DT + 0.5);
    int height = _engine->ScreenHeight();
    for (long f = 0; f < frames; ++f) {
        std::vector<std::string> shots, dumps;
        if (script) {
            ScriptPlayer::Frame sf = script->Advance(HEADLESS_DT);
            _engine->SetPointer(sf.held, {sf.position.x, float(height) - sf.position.y});
            shots = std::move(sf.screenshots);
            dumps = std::move(sf.dumps);
        }
        _engine->Step(float(HEADLESS_DT));
        for (auto& s : shots) Screenshot(s);
        for (auto& d : dumps) Dump(d);
        bool last = f + 1 == frames || (script && script->Finished() && !_options.seconds);
        if (last && _options.screenshot) Screenshot(*_options.screenshot);
        _backend->EndFrame();
        if (last) break;
    }
    return 0;
}

int Player::RunWindowed() {
    if (!BeginWindowed()) return 2;
    while (Frame()) {
        // Frame pacing for renderers without vsync.
        int fps = Application::TargetFrameRate();
        if (fps > 0) {
            auto frameEnd = _windowed->frameStart + std::chrono::duration<double>(1.0 / fps);
            if (std::chrono::steady_clock::now() < frameEnd) std::this_thread::sleep_until(frameEnd);
        }
    }
    return 0;
}

bool Player::BeginWindowed() {
    bool failed;
    std::optional<ScriptPlayer> script = LoadScript(_options.script, failed);
    if (failed) return false;
    _windowed = std::make_unique<Windowed>(*_window);
    _windowed->script = std::move(script);
    // The game's app-wide settings: links open in the system's handler, the screen stays awake
    // when the game asks for it.
    Application::SetUrlHandler([](const std::string& url) {
        if (!SdlBackend::OpenUrl(url)) Log::Warning("no handler opened " + url);
    });
    _windowed->sleep = Application::SleepTimeout();
    _window->SetScreenSaverAllowed(_windowed->sleep != SleepTimeout::NeverSleep);
    _windowed->last = std::chrono::steady_clock::now();
    return true;
}

bool Player::Frame() {
    Windowed& w = *_windowed;
    WindowEvent e;
    bool quit = false, pressedThisFrame = false;
    while (w.events.Poll(e)) {
        switch (e.type) {
            case WindowEvent::Type::Quit: quit = true; break;
            case WindowEvent::Type::Resized: _engine->SetScreenSize(e.size.width, e.size.height); break;
            case WindowEvent::Type::PointerDown:
                w.held = true;
                pressedThisFrame = true;
                w.pointer = e.position;
                break;
            case WindowEvent::Type::PointerUp:
                w.pointer = e.position;
                // A click shorter than a frame is still seen as a press, then a release.
                if (pressedThisFrame)
                    w.releaseNext = true;
                else
                    w.held = false;
                break;
            case WindowEvent::Type::PointerMove: w.pointer = e.position; break;
            case WindowEvent::Type::KeyDown:
#ifndef __EMSCRIPTEN__
                if (e.key == WindowEvent::Key::Escape) quit = true;  // a page is closed by its tab, not a key
#endif
                if (e.key == WindowEvent::Key::F11) {
                    _options.fullscreen = !_options.fullscreen;
                    _window->SetFullscreen(_options.fullscreen);
                }
                break;
            default: break;
        }
    }
    if (quit) return false;
    if (Application::SleepTimeout() != w.sleep) {
        w.sleep = Application::SleepTimeout();
        _window->SetScreenSaverAllowed(w.sleep != SleepTimeout::NeverSleep);
    }
    auto now = std::chrono::steady_clock::now();
    w.frameStart = now;
    double dt = std::min(MAX_WINDOW_DT, std::chrono::duration<double>(now - w.last).count());
    w.last = now;
    w.elapsed += dt;
    PixelSize size = _backend->Size();
    std::vector<std::string> shots, dumps;
    if (w.script) {
        ScriptPlayer::Frame sf = w.script->Advance(dt);
        w.held = sf.held;
        w.pointer = sf.position;
        shots = std::move(sf.screenshots);
        dumps = std::move(sf.dumps);
    }
    _engine->SetPointer(w.held, {w.pointer.x, float(size.height) - w.pointer.y});
    _engine->Step(float(dt));
    if (w.releaseNext) {
        w.held = false;
        w.releaseNext = false;
    }
    for (auto& s : shots) Screenshot(s);
    for (auto& d : dumps) Dump(d);
    bool done = _options.seconds && w.elapsed >= *_options.seconds;
    if (done && _options.screenshot) Screenshot(*_options.screenshot);
    _backend->EndFrame();
    return !done;
}

void Player::Finish() {
    if (_options.dump) Dump(*_options.dump);
    AudioSystem& audio = _engine->Service<AudioSystem>();
    if (audio.IsRecording()) {
        audio.StopRecording();
        if (_options.recordAudio) std::cout << "Sound recording: " << *_options.recordAudio << "\n";
    }
}

}  // namespace bs
