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
    static constexpr const char* DEFAULT_SCENE = "Intro";
    static constexpr double DEFAULT_HEADLESS_SECONDS = 5;

    explicit Player(PlayerOptions options);
    ~Player();
    // Runs until the window closes, the time is up or the script ends. Returns the exit code.
    int Run();

private:
    bool OpenOutput();
    void FallBackToHeadless(const std::string& why);
    bool Screenshot(const std::string& path);
    bool Dump(const std::string& path);
    int RunHeadless();
    int RunWindowed();
    void Finish();

    PlayerOptions _options;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<RenderBackend> _backend;
    class SdlBackend* _window = nullptr;
};

}  // namespace bs
