#pragma once
#include <memory>
#include <string>

#include "app/BandPlacer.h"
#include "app/CommandLine.h"
#include "app/Script.h"

namespace bs {

class Engine;
class RenderBackend;

// The game as a person runs it: a window with the mouse as the pointer, or headless with fixed
// 1/60 s frames, a scripted pointer, a screenshot, a sound recording and a state dump.
class Player {
public:
    static constexpr const char* DEFAULT_SCENE = "Intro";
    static constexpr const char* NO_DISPLAY_SCENE = "NewYork";  // a run without a display shows a band
    static constexpr double DEFAULT_HEADLESS_SECONDS = 5;
    // A headless script runs until its last line (and its last wait) is done, but not past a day of
    // game time (the longest --seconds): a script still running then is stopped, with a line saying so.
    static constexpr double MAX_SCRIPT_SECONDS = 86400;
    // Without a display and without a script, the run places a few musicians so that its recording is
    // the band: the carousel's entrance, four drags, then the band plays on for a few seconds.
    static constexpr const char* NO_DISPLAY_BAND_SCRIPT = "wait 2\nplace 0\nplace 2\nplace 5\nplace 6\nwait 4\n";
    // Exit codes: an output that could not be written or a script line that could not be played, and
    // a bad command line or input file.
    static constexpr int EXIT_OUTPUT_FAILED = 1;
    static constexpr int EXIT_USAGE = 2;
    // Start's answer when there is a game to run: the host calls Frame until it says stop.
    static constexpr int KEEP_RUNNING = -1;

    explicit Player(PlayerOptions options);
    ~Player();
    // Runs until the window closes, the time is up or the script ends. Returns the exit code.
    int Run();

    // Run's steps, for a host that owns the frame loop (the page calls Frame once per browser frame).
    // Start opens the output, the script and the first scene: KEEP_RUNNING, or the exit code when
    // there is nothing to run. Frame runs one frame of the game, windowed or headless, and says
    // whether another should follow. Finish writes the dump and the recording and returns the exit code.
    int Start();
    bool Frame();
    int Finish();
    // Every node and component field, as --dump writes it.
    std::string DumpText() const;

private:
    struct Loop;
    bool UseDataFolder();
    void MakeDataFolderAbsolute();
    bool OpenOutput();
    void FallBackToHeadless(const std::string& why);
    void ChooseServices();
    bool LoadScript();
    void BeginLoop();
    bool PollWindow();
    void KeepPace() const;
    void SwitchFullscreen(bool fullscreen);
    void AllowScreenSaver(bool allowed);
    void Screenshot(const std::string& path);
    void Dump(const std::string& path);
    void OutputFailed(const std::string& what, const std::string& path);
    void TakeCaptures(const ScriptPlayer::Frame& frame);
    void AfterFirstFrame();
    void SayWhyTheScriptStopped();

    PlayerOptions _options;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<RenderBackend> _backend;
    class SdlBackend* _window = nullptr;
    std::unique_ptr<BandPlacer> _placer;
    std::unique_ptr<ScriptPlayer> _script;
    std::unique_ptr<Loop> _loop;
    bool _noDisplayBand = false;  // the no-display run plays NO_DISPLAY_BAND_SCRIPT
    bool _outputFailed = false;  // also set when a script line could not be played
    struct {
        double outputOpen = 0, sceneLoaded = 0;  // milliseconds after start (StartupClock)
        bool logged = false;
    } _startup;
};

}  // namespace bs
