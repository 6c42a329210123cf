#include "app/Player.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/Script.h"
#include "app/StageSummary.h"
#include "app/StartupClock.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/PointerLatch.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"
#include "engine/io/SceneDump.h"
#include "engine/platform/AdMediation.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/platform/ServiceSettings.h"
#include "game/GameTypes.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebPlatform.h"
#endif
#include "engine/platform/ReviewClient.h"
#include "engine/platform/SdlOpenUrl.h"
#include "engine/platform/SdlWindowEvents.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlBackend.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/runtime/SceneRenderer.h"
#include "engine/runtime/SongRecorder.h"
#include "engine/ui/Sprite.h"
#include "engine/video/VideoFile.h"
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

// What the frame loop carries from one frame to the next, windowed or headless.
struct Player::Loop {
    std::unique_ptr<SdlWindowEvents> events;  // windowed only
    SleepTimeout sleep = SleepTimeout::SystemSetting;
    std::chrono::steady_clock::time_point last, frameStart;
    double elapsed = 0;  // game seconds so far
    long frame = 0;
    long frames = 0;       // headless: the run's fixed number of frames
    PointerLatch pointer;  // every press and release gets a frame of its own
};

Player::Player(PlayerOptions options) : _options(std::move(options)) {}

Player::~Player() {
    Application::SetFullscreenHandler({});  // it points at this player
    _loop.reset();
    // The scene goes before the renderer and the window it draws into.
    if (_engine) _engine->Service<SceneRenderer>().Attach(nullptr);
    _engine.reset();
    _backend.reset();
    Sprite::SetDecodeWhenDrawn(false);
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
    // Taken from the folder the player was started in, once: "x/../data" names "data" even without an "x".
    const std::string dir = Absolute(*_options.dataDir);
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        std::cerr << "bandstage: --data-dir " << dir << " is a file, not a folder\n";
        return false;
    }
    if (!fs::is_directory(dir, ec) && !fs::create_directories(dir, ec)) {
        std::cerr << "bandstage: --data-dir " << dir << " cannot be created: " << ec.message() << "\n";
        return false;
    }
    DataFolder::SetOverride(dir);
    return true;
}

// Every path the game derives from the data folder must be absolute (the banner's video is refused
// otherwise), so a relative folder, from --data-dir or the environment, is taken from where the player
// was started, once, before anything reads it.
void Player::MakeDataFolderAbsolute() {
    std::string chosen = DataFolder::Resolve();
    if (!chosen.empty() && !std::filesystem::path(chosen).is_absolute()) DataFolder::SetOverride(Absolute(chosen));
}

bool Player::OpenOutput() {
#ifdef __EMSCRIPTEN__
    // A page always has its canvas; an offscreen run there would show nothing.
    _options.headless = false;
#endif
    if (!_options.headless) {
        SdlWindowOptions w;
        w.width = _options.width;
        w.height = _options.height;
#ifndef __EMSCRIPTEN__
        w.fullscreen = _options.fullscreen;  // a page goes fullscreen at the first touch (BeginLoop)
#endif
        // Nothing maps the video decoder's libraries before the first frame is on screen (AfterFirstFrame).
        VideoFile::DeferDecoder();
        try {
            auto window = std::make_unique<SdlBackend>(w);
            _window = window.get();
            _backend = std::move(window);
        } catch (const std::exception& e) {
#ifdef __EMSCRIPTEN__
            Log::Error(std::string("the page's canvas could not be opened: ") + e.what());
            return false;
#else
            VideoFile::ReleaseDecoder();  // no first frame on screen will come to release it
            FallBackToHeadless(e.what());
#endif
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

std::string Player::DumpText() const {
    std::ostringstream out;
    DumpScene(out, StageSummary());
    return out.str();
}

void Player::Dump(const std::string& path) {
    if (AtomicFile::Write(path, DumpText()))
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
    // One line, so a person (or a test) sees what a damaged settings file left switched on.
    Log::Info(std::string("Services: analytics ") + (settings.analytics ? "on" : "off") + ", parental gate " +
              (settings.parentalGate ? "on" : "off") + ", ads " + settings.ads + ", promotion " +
              (settings.promotionUrl.empty() ? "none" : settings.promotionUrl));
    ServiceSettings::Set(std::move(settings));
}

int Player::Run() {
    int code = Start();
    if (code != KEEP_RUNNING) return code;
    while (Frame()) KeepPace();
    return Finish();
}

int Player::Start() {
    if (_options.help) {
        std::cout << UsageText();
        return 0;
    }
    RegisterGameTypes();
    if (!UseDataFolder()) return EXIT_USAGE;
    MakeDataFolderAbsolute();
    ChooseServices();
    _engine = std::make_unique<Engine>();
    InstallEngineServices(*_engine);
    InstallSceneFiles(*_engine);
    if (_options.listScenes) {
        for (auto& name : _engine->Scenes().SceneNames()) std::cout << name << "\n";
        return 0;
    }
#ifndef __EMSCRIPTEN__
    if (!_options.headless && !HasDisplay()) FallBackToHeadless("neither DISPLAY nor WAYLAND_DISPLAY is set");
#endif
    // Headless, only captured frames are drawn: pictures wait as their files' bytes until then.
    Sprite::SetDecodeWhenDrawn(_options.headless);
    // The first scene is read and decoded on worker threads while the window and the renderer open (a
    // window that fails to open changes the scene; LoadScene then drops this reading).
    _engine->Scenes().PreloadScene(_options.scene.empty() ? DEFAULT_SCENE : _options.scene);
    if (!OpenOutput()) return EXIT_OUTPUT_FAILED;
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
    BeginLoop();
    return KEEP_RUNNING;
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
    auto actions = ParseScript(text);
    if (!actions) {
        std::cerr << "bandstage: " << name << ": " << actions.error().message << "\n";
        return false;
    }
    _placer = std::make_unique<BandPlacer>(*_engine);
    _script = std::make_unique<ScriptPlayer>(std::move(*actions), _placer->AsPlanner());
    return true;
}

void Player::BeginLoop() {
    _loop = std::make_unique<Loop>();
    Loop& l = *_loop;
    if (_options.headless) {
        double seconds =
            _options.seconds ? *_options.seconds : (_script ? MAX_SCRIPT_SECONDS : DEFAULT_HEADLESS_SECONDS);
        l.frames = long(seconds / HEADLESS_DT + 0.5);
        // Nobody watches a headless run: only the frames a screenshot keeps are drawn (the game, its
        // sound and its dumps are the same either way), which makes long runs many times cheaper.
        _engine->Service<SceneRenderer>().SetDrawOnDemand(true);
        return;
    }
    l.events = std::make_unique<SdlWindowEvents>(*_window);
    // The game's app-wide settings: links open in the system's handler, the screen stays awake
    // when the game asks for it.
#ifdef __EMSCRIPTEN__
    WebPlatform::Install();
#else
    Application::SetUrlHandler([](const std::string& url) {
        if (!SdlOpenUrl(url)) Log::Warning("no handler opened " + url);
    });
#endif
    l.sleep = Application::SleepTimeout();
    AllowScreenSaver(l.sleep != SleepTimeout::NeverSleep);
    // The settings panel's control and F11 switch through Application, which keeps the state.
    Application::SetFullscreenHandler([this](bool fullscreen) {
        _options.fullscreen = fullscreen;
        SwitchFullscreen(fullscreen);
    });
    // A page switches at the first touch; a window opened fullscreen is only told so again.
    if (_options.fullscreen) Application::SetFullscreen(true);
    l.last = std::chrono::steady_clock::now();
}

// The window's events since the last frame; false when the person closed the game.
bool Player::PollWindow() {
    Loop& l = *_loop;
    WindowEvent e;
    bool quit = false;
    while (l.events->Poll(e)) {
        switch (e.type) {
            case WindowEvent::Type::Quit:
                quit = true;
                break;
            case WindowEvent::Type::Resized:
                _engine->SetScreenSize(e.size.width, e.size.height);
                break;
            case WindowEvent::Type::PointerDown:
                l.pointer.Press(e.position);
                break;
            case WindowEvent::Type::PointerUp:
                l.pointer.Release(e.position);
                break;
            case WindowEvent::Type::PointerMove:
                l.pointer.Move(e.position);
                break;
            case WindowEvent::Type::KeyDown:
#ifndef __EMSCRIPTEN__
                if (e.key == WindowEvent::Key::Escape) quit = true;  // a page is closed by its tab, not a key
#endif
                if (e.key == WindowEvent::Key::F11) Application::SetFullscreen(!Application::Fullscreen());
                break;
            default:
                break;
        }
    }
    if (Application::SleepTimeout() != l.sleep) {
        l.sleep = Application::SleepTimeout();
        AllowScreenSaver(l.sleep != SleepTimeout::NeverSleep);
    }
    return !quit;
}

// The window's fullscreen and screen saver, or the page's (which needs a touch for the first and
// has a wake lock for the second).
void Player::SwitchFullscreen(bool fullscreen) {
#ifdef __EMSCRIPTEN__
    WebPlatform::SetFullscreen(fullscreen);
#else
    _window->SetFullscreen(fullscreen);
#endif
}

void Player::AllowScreenSaver(bool allowed) {
#ifdef __EMSCRIPTEN__
    WebPlatform::KeepScreenAwake(!allowed);
#else
    _window->SetScreenSaverAllowed(allowed);
#endif
}

// One frame of the game, the same windowed, headless and in a page: the input (the window's or the
// script's pointer), the step, the captures the script asks for, and the picture.
bool Player::Frame() {
    Loop& l = *_loop;
    const bool headless = _options.headless;
    double dt = HEADLESS_DT;
    if (headless) {
        if (l.frame >= l.frames) return false;
    } else {
        if (!PollWindow()) return false;
        auto now = std::chrono::steady_clock::now();
        l.frameStart = now;
        dt = std::min(MAX_WINDOW_DT, std::chrono::duration<double>(now - l.last).count());
        l.last = now;
    }
    l.elapsed += dt;
    ++l.frame;
    ScriptPlayer::Frame sf;
    if (_script) {
        sf = _script->Advance(dt);
        l.pointer.Set(sf.held, sf.position);
    }
    // The game's pointer counts up from the bottom, the window's down from the top; a headless run
    // without a script has no pointer at all.
    if (_script || !headless) {
        float height = float(_backend->Size().height);
        _engine->SetPointer(l.pointer.Held(), {l.pointer.Position().x, height - l.pointer.Position().y});
    }
    _engine->Step(float(dt));
    l.pointer.EndFrame();
    bool last = headless ? l.frame >= l.frames || (_script && _script->Finished() && !_options.seconds)
                         : _options.seconds && l.elapsed >= *_options.seconds;
    if (headless && (!sf.screenshots.empty() || (last && _options.screenshot)))
        _engine->Service<SceneRenderer>().RenderFrame();
    TakeCaptures(sf);
    if (last) SayWhyTheScriptStopped();
    if (last && _options.screenshot) Screenshot(*_options.screenshot);
    _backend->EndFrame();
    if (!headless && !_startup.logged) AfterFirstFrame();
    return !last;
}

// A run that ends before its script does says so: cut short by --seconds (as asked), or by the
// longest headless run (a failure: the script's later lines never ran).
void Player::SayWhyTheScriptStopped() {
    if (!_script || _script->Finished() || _noDisplayBand) return;
    std::ostringstream seconds;
    if (_options.seconds) {
        seconds << *_options.seconds;
        std::cout << "Stopped after --seconds " << seconds.str() << " with the script at line "
                  << _script->CurrentLine() << ".\n";
        return;
    }
    if (!_options.headless) return;
    seconds << MAX_SCRIPT_SECONDS;
    std::cerr << "bandstage: stopped after " << seconds.str()
              << " s of game time (the longest headless run) with the script at line " << _script->CurrentLine()
              << "\n";
    _outputFailed = true;
}

// Frame pacing for renderers without vsync; a headless run goes as fast as it can.
void Player::KeepPace() const {
    int fps = Application::TargetFrameRate();
    if (_options.headless || fps <= 0) return;
    auto frameEnd = _loop->frameStart + std::chrono::duration<double>(1.0 / fps);
    if (std::chrono::steady_clock::now() < frameEnd) std::this_thread::sleep_until(frameEnd);
}

// The window shows the game first, then says where its start spent the time; then the sound device
// opens (its driver can take a tenth of a second, which the first frame no longer waits for), then the
// video decoder starts loading.
void Player::AfterFirstFrame() {
    _startup.logged = true;
    auto ms = [](double t) { return std::to_string(long(t + 0.5)) + " ms"; };
    Log::Info("First frame on screen after " + ms(StartupClock::Milliseconds()) + " (window open at " +
              ms(_startup.outputOpen) + ", scene loaded at " + ms(_startup.sceneLoaded) + ")");
    if (!_engine->Service<AudioSystem>().AttachDevice()) Log::Warning("no audio device: the game plays silently");
    // The video decoder and its libraries load on a worker from here on, so neither the first frame
    // nor the menu's banner waits for them.
    VideoFile::ReleaseDecoder();
}

int Player::Finish() {
    if (_options.dump) Dump(*_options.dump);
    // A song being recorded when the run ends is kept, like one ended by the button.
    if (auto* songs = _engine->FindService<SongRecorder>()) {
        songs->Stop();
        songs->WaitForSave();
    }
    AudioSystem& audio = _engine->Service<AudioSystem>();
    if (audio.IsRecording()) {
        bool ok = audio.StopRecording();
        if (_options.recordAudio) {
            if (ok)
                std::cout << "Sound recording: " << Absolute(*_options.recordAudio) << "\n";
            else
                OutputFailed("sound recording", *_options.recordAudio);
        }
    }
    return _outputFailed ? EXIT_OUTPUT_FAILED : 0;
}

}  // namespace bs
