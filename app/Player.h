#pragma once
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace bs {

class Engine;
class RenderBackend;

// The game as a person runs it: a window with the mouse as the pointer, or headless with fixed
// 1/60 s frames, a scripted pointer, a screenshot, a sound recording and a state dump.
class Player {
public:
    static constexpr const char* DEFAULT_SCENE = "NewYork";
    static constexpr double DEFAULT_HEADLESS_SECONDS = 5;

    static constexpr int KEEP_RUNNING = -1;

    explicit Player(PlayerOptions options);
    ~Player();
    // Runs until the window closes, the time is up or the script ends. Returns the exit code.
    int Run();

    // Run's steps for a host that owns the frame loop (the browser calls Frame once per frame).
    // Start opens the output and the first scene: KEEP_RUNNING, or the exit code when there is
    // nothing to run. BeginWindowed prepares the windowed loop (false: a bad script). Frame runs one
    // windowed frame and says whether another should follow. Finish writes the dump and the recording.
    int Start();
    bool BeginWindowed();
    bool Frame();
    void Finish();
    // Every node and component field, as --dump writes it.
    std::string DumpText() const;

private:
    struct Windowed;
    bool OpenOutput();
    void FallBackToHeadless(const std::string& why);
    bool Screenshot(const std::string& path);
    bool Dump(const std::string& path);
    int RunHeadless();
    int RunWindowed();

    PlayerOptions _options;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<RenderBackend> _backend;
    class SdlBackend* _window = nullptr;
    std::unique_ptr<Windowed> _windowed;
};

}  // namespace bs
