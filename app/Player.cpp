#include "app/Player.h"

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/Script.h"
#include "app/StageSummary.h"
#include "app/StartupClock.h"
#include "game/GameTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"
#include "engine/io/SceneDump.h"
#include "engine/platform/AdMediation.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/platform/ServiceSettings.h"
#include "engine/platform/ReviewClient.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SdlWindowEvents.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/runtime/SceneRenderer.h"
#include "engine/video/VideoPlayer.h"

namespace bs {

namespace {
constexpr double HEADLESS_DT = 1.0 / 60.0;
constexpr double MAX_WINDOW_DT = 0.1;  // a stalled frame does not fast-forward the game
const char* NO_DISPLAY_SCREENSHOT = "bandstage-screenshot.png";
const char* NO_DISPLAY_RECORDING = "bandstage-recording.wav";
constexpr size_t MAX_SCRIPT_BYTES = 1 << 20;  // hours of scripted play; anything larger is not a script

// Paths the player reports are absolute, so a person finds the file whatever folder they ran from.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}
}  // namespace

Player::Player(PlayerOptions options) : _options(std::move(options)) {}

Player::~Player() {
    // The scene goes before the renderer and the window it draws into.
    if (_engine) _engine->Service<SceneRenderer>().Attach(nullptr);
    _engine.reset();
    _backend.reset();
}

// A desktop session says where its display is; without one (a server, CI) there is no window to open.
static bool HasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// Without a window the run still leaves something to look at and listen to.
void Player::FallBackToHeadless(const std::string& why) {
    std::cout << "No display found (" << why << "): running headless.\n";
    _options.headless = true;
    if (!_options.screenshot) _options.screenshot = NO_DISPLAY_SCREENSHOT;
    if (!_options.recordAudio) _options.recordAudio = NO_DISPLAY_RECORDING;
    // Nobody is there to drag musicians: place a few on a stage, so the recording is the band and not
    // silence (without a scene the run goes to the first stage rather than the intro).
    if (_options.script) return;
    if (_options.scene.empty()) _options.scene = NO_DISPLAY_SCENE;
    std::string stage = _options.scene;
    if (stage.ends_with("Pad")) stage.resize(stage.size() - 3);
    _noDisplayBand = stage == "NewYork" || stage == "Lava" || stage == "Sea" || stage == "Christmas";
    if (_noDisplayBand) std::cout << "Placing a few musicians on \"" << _options.scene << "\" for the recording.\n";
}

// The data folder must be a folder the game can write to; a file there or a path that cannot be made
// would otherwise only show up later as lost preferences and downloads.
bool Player::UseDataFolder() {
    if (!_options.dataDir) return true;
    namespace fs = std::filesystem;
    const std::string& dir = *_options.dataDir;
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        std::cerr << "bandstage: --data-dir " << Absolute(dir) << " is a file, not a folder\n";
        return false;
    }
    if (!fs::is_directory(dir, ec) && !fs::create_directories(dir, ec)) {
        std::cerr << "bandstage: --data-dir " << Absolute(dir) << " cannot be created: " << ec.message() << "\n";
        return false;
    }
    DataFolder::SetOverride(dir);
    return true;
}

bool Player::OpenOutput() {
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
            FallBackToHeadless(e.what());
        }
    }
    if (_options.headless) _backend = std::make_unique<OffscreenBackend>(_options.width, _options.height);
    // Headless runs step game time, not wall time: videos then wait for each picture, so a screenshot
    // or recording shows exactly the picture due, every run.
    VideoPlayer::SetWaitForPictures(_options.headless);
    PixelSize size = _backend->Size();
    _engine->SetScreenSize(size.width, size.height);
    _engine->Service<SceneRenderer>().Attach(_backend.get());
    _startup.outputOpen = StartupClock::Milliseconds();
    return true;
}

void Player::OutputFailed(const std::string& what, const std::string& path) {
    std::cerr << "bandstage: could not write the " << what << " " << Absolute(path) << "\n";
    _outputFailed = true;
}

void Player::Screenshot(const std::string& path) {
    if (SaveScreenshot(*_backend, path))
        std::cout << "Screenshot: " << Absolute(path) << "\n";
    else
        OutputFailed("screenshot", path);
}

void Player::Dump(const std::string& path) {
    std::ostringstream out;
    DumpScene(out, StageSummary());
    if (AtomicFile::Write(path, out.str()))
        std::cout << "State dump: " << Absolute(path) << "\n";
    else
        OutputFailed("state dump", path);
}

void Player::TakeCaptures(const ScriptPlayer::Frame& frame) {
    for (auto& e : frame.errors) {
        std::cerr << "bandstage: " << e << "\n";
        _outputFailed = true;
    }
    for (auto& s : frame.screenshots) Screenshot(s);
    for (auto& d : frame.dumps) Dump(d);
}

// The outside services' backends, chosen once at start: settings.json in the data folder, then the
// command line. None of them sends anything off the machine except the promotion download.
void Player::ChooseServices() {
    std::string folder = DataFolder::Path();
    ServiceSettings settings =
        folder.empty() ? ServiceSettings{} : ServiceSettings::Load(folder + "/" + ServiceSettings::FILE_NAME);
    if (_options.promotionUrl) settings.promotionUrl = *_options.promotionUrl;
    if (_options.analytics) settings.analytics = *_options.analytics;
    if (_options.parentalGate) settings.parentalGate = *_options.parentalGate;
    if (_options.ads) settings.ads = *_options.ads;
    Analytics::UseDesktopBackend(folder, settings.analytics);
    if (settings.ads == "none")
        AdMediation::UseNoAds();
    else
        AdMediation::UseHouseAds();
    ServiceSettings::Set(std::move(settings));
}

int Player::Run() {
    if (_options.help) {
        std::cout << UsageText();
        return 0;
    }
    RegisterGameTypes();
    if (!UseDataFolder()) return EXIT_USAGE;
    ChooseServices();
    _engine = std::make_unique<Engine>();
    InstallSceneFiles(*_engine);
    if (_options.listScenes) {
        for (auto& name : _engine->Scenes().SceneNames()) std::cout << name << "\n";
        return 0;
    }
    if (!_options.headless && !HasDisplay()) FallBackToHeadless("neither DISPLAY nor WAYLAND_DISPLAY is set");
    // The first scene is read and decoded on worker threads while the window and the renderer open (a
    // window that fails to open changes the scene; LoadScene then drops this reading).
    _engine->Scenes().PreloadScene(_options.scene.empty() ? DEFAULT_SCENE : _options.scene);
    OpenOutput();
    if (_options.reviewBackend == "failing")
        _engine->Service<ReviewService>().SetBackend(std::make_unique<FailingReviewBackend>());
    // Fixed frames should see the same game every run: a load finishes in the frame after it is asked for.
    if (_options.headless) _engine->Scenes().SetWaitForLoads(true);
    if (!LoadScript()) return EXIT_USAGE;

    // A window's sound device opens once its first frame is on screen (AfterFirstFrame).
    AudioSystem& audio = _engine->Service<AudioSystem>();
    if (_options.headless && _options.recordAudio && !audio.StartRecording(*_options.recordAudio)) {
        OutputFailed("sound recording", *_options.recordAudio);
        return EXIT_OUTPUT_FAILED;
    }

    std::string scene = _options.scene.empty() ? DEFAULT_SCENE : _options.scene;
    if (!_engine->Scenes().LoadScene(scene)) {
        std::cerr << "The scene '" << scene << "' could not be loaded. Scenes:";
        for (auto& n : _engine->Scenes().SceneNames()) std::cerr << " " << n;
        std::cerr << "\n";
        return EXIT_USAGE;
    }
    _startup.sceneLoaded = StartupClock::Milliseconds();
    int code = _options.headless ? RunHeadless() : RunWindowed();
    Finish();
    if (code == 0 && _outputFailed) code = EXIT_OUTPUT_FAILED;
    return code;
}

bool Player::LoadScript() {
    std::string text;
    std::string name = "the built-in band script";
    std::string error;
    if (_options.script) {
        name = *_options.script;
        // The reason starts with the path it was given: the absolute one, so a person finds the file.
        auto read = ReadFile(Absolute(*_options.script), &error, MAX_SCRIPT_BYTES);
        if (!read) {
            std::cerr << "bandstage: cannot read the script " << error << "\n";
            return false;
        }
        text = std::move(*read);
    } else if (_noDisplayBand) {
        text = NO_DISPLAY_BAND_SCRIPT;
    } else {
        return true;
    }
    auto actions = ParseScript(text, error);
    if (!actions) {
        std::cerr << "bandstage: " << name << ": " << error << "\n";
        return false;
    }
    _placer = std::make_unique<BandPlacer>(*_engine);
    _script = std::make_unique<ScriptPlayer>(std::move(*actions), _placer->AsPlanner());
    return true;
}

int Player::RunHeadless() {
    ScriptPlayer* script = _script.get();
    double seconds = _options.seconds ? *_options.seconds : (script ? 3600.0 : DEFAULT_HEADLESS_SECONDS);
    long frames = long(seconds / HEADLESS_DT + 0.5);
    int height = _engine->ScreenHeight();
    // Nobody watches a headless run: only the frames a screenshot keeps are drawn (the game, its sound
    // and its dumps are the same either way), which makes long runs many times cheaper.
    SceneRenderer& renderer = _engine->Service<SceneRenderer>();
    renderer.SetDrawOnDemand(true);
    for (long f = 0; f < frames; ++f) {
        ScriptPlayer::Frame sf;
        if (script) {
            sf = script->Advance(HEADLESS_DT);
            _engine->SetPointer(sf.held, {sf.position.x, float(height) - sf.position.y});
        }
        _engine->Step(float(HEADLESS_DT));
        bool last = f + 1 == frames || (script && script->Finished() && !_options.seconds);
        if (!sf.screenshots.empty() || (last && _options.screenshot)) renderer.RenderFrame();
        TakeCaptures(sf);
        if (last && _options.screenshot) Screenshot(*_options.screenshot);
        _backend->EndFrame();
        if (last) break;
    }
    return 0;
}

int Player::RunWindowed() {
    ScriptPlayer* script = _script.get();
    SdlWindowEvents events(*_window);
    // The game's app-wide settings: links open in the system's handler, the screen stays awake
    // when the game asks for it.
    Application::SetUrlHandler([](const std::string& url) {
        if (!SdlBackend::OpenUrl(url)) Log::Warning("no handler opened " + url);
    });
    SleepTimeout sleep = Application::SleepTimeout();
    _window->SetScreenSaverAllowed(sleep != SleepTimeout::NeverSleep);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double elapsed = 0;
    bool held = false, releaseNext = false;
    Vector2 pointer{};
    while (true) {
        WindowEvent e;
        bool quit = false, pressedThisFrame = false;
        while (events.Poll(e)) {
            switch (e.type) {
                case WindowEvent::Type::Quit: quit = true; break;
                case WindowEvent::Type::Resized: _engine->SetScreenSize(e.size.width, e.size.height); break;
                case WindowEvent::Type::PointerDown:
                    held = true;
                    pressedThisFrame = true;
                    pointer = e.position;
                    break;
                case WindowEvent::Type::PointerUp:
                    pointer = e.position;
                    // A click shorter than a frame is still seen as a press, then a release.
                    if (pressedThisFrame)
                        releaseNext = true;
                    else
                        held = false;
                    break;
                case WindowEvent::Type::PointerMove: pointer = e.position; break;
                case WindowEvent::Type::KeyDown:
                    if (e.key == WindowEvent::Key::Escape) quit = true;
                    if (e.key == WindowEvent::Key::F11) {
                        _options.fullscreen = !_options.fullscreen;
                        _window->SetFullscreen(_options.fullscreen);
                    }
                    break;
                default: break;
            }
        }
        if (quit) break;
        if (Application::SleepTimeout() != sleep) {
            sleep = Application::SleepTimeout();
            _window->SetScreenSaverAllowed(sleep != SleepTimeout::NeverSleep);
        }
        auto now = Clock::now();
        double dt = std::min(MAX_WINDOW_DT, std::chrono::duration<double>(now - last).count());
        last = now;
        elapsed += dt;
        PixelSize size = _backend->Size();
        ScriptPlayer::Frame sf;
        if (script) {
            sf = script->Advance(dt);
            held = sf.held;
            pointer = sf.position;
        }
        _engine->SetPointer(held, {pointer.x, float(size.height) - pointer.y});
        _engine->Step(float(dt));
        if (releaseNext) {
            held = false;
            releaseNext = false;
        }
        TakeCaptures(sf);
        bool done = _options.seconds && elapsed >= *_options.seconds;
        if (done && _options.screenshot) Screenshot(*_options.screenshot);
        _backend->EndFrame();
        if (!_startup.logged) AfterFirstFrame();
        if (done) break;
        // Frame pacing for renderers without vsync.
        int fps = Application::TargetFrameRate();
        if (fps > 0) {
            auto frameEnd = now + std::chrono::duration<double>(1.0 / fps);
            auto spent = Clock::now();
            if (spent < frameEnd) std::this_thread::sleep_until(frameEnd);
        }
    }
    return 0;
}

// The window shows the game first, then says where its start spent the time; then the sound device
// opens (its driver can take a tenth of a second, which the first frame no longer waits for).
void Player::AfterFirstFrame() {
    _startup.logged = true;
    auto ms = [](double t) { return std::to_string(long(t + 0.5)) + " ms"; };
    Log::Info("First frame on screen after " + ms(StartupClock::Milliseconds()) + " (window open at " +
              ms(_startup.outputOpen) + ", scene loaded at " + ms(_startup.sceneLoaded) + ")");
    if (!_engine->Service<AudioSystem>().AttachDevice()) Log::Warning("no audio device: the game plays silently");
}

void Player::Finish() {
    if (_options.dump) Dump(*_options.dump);
    AudioSystem& audio = _engine->Service<AudioSystem>();
    if (audio.IsRecording()) {
        bool ok = audio.StopRecording();
        if (!_options.recordAudio) return;
        if (ok)
            std::cout << "Sound recording: " << Absolute(*_options.recordAudio) << "\n";
        else
            OutputFailed("sound recording", *_options.recordAudio);
    }
}

}  // namespace bs
