// The player in a web page. Its options come from the page's query string; the browser owns the
// frame loop and calls one player frame per animation frame; main returns and the page keeps the
// player alive.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "app/Player.h"
#include "app/QueryOptions.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Http.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/platform/WebPlatform.h"
#include "engine/platform/WebSceneFiles.h"
#include "game/scenes/SceneLoader.h"

namespace {

bs::Player* g_player = nullptr;  // lives as long as the page
double g_frameMs = 0;            // main-thread time of the frames so far, and their count
long g_frames = 0;
double g_longestFrameMs = 0;  // the longest frame so far: a scene's load, decoding its sounds
// From main's start to the end of the frame that made the asked-for scene the active one (-1 before).
std::string g_wantedScene;
double g_startMs = 0;
double g_sceneReadyMs = -1;

void NoteSceneReady() {
    if (g_sceneReadyMs >= 0 || g_wantedScene.empty() || !bs::Engine::HasCurrent()) return;
    const bs::Scene* active = bs::Engine::Current().Scenes().ActiveScene();
    if (active && active->Name() == g_wantedScene) g_sceneReadyMs = emscripten_get_now() - g_startMs;
}

void OneFrame(void* user) {
    auto* player = static_cast<bs::Player*>(user);
    // A hidden tab pauses the game (browsers stop most of its frames anyway; its sound is suspended).
    if (bs::WebPlatform::PageHidden()) return;
    double start = emscripten_get_now();
    bool more = player->Frame();
    const double ms = emscripten_get_now() - start;
    g_frameMs += ms;
    g_longestFrameMs = std::max(g_longestFrameMs, ms);
    ++g_frames;
    NoteSceneReady();
    if (more) return;
    int code = player->Finish();
    emscripten_cancel_main_loop();
    std::cout << "The game stopped (code " << code << ").\n";
}

}  // namespace

// Shown over the canvas: a page has no terminal for the player to read.
EM_JS(void, bs_show_problem, (const char* text), {
    if (window.bandstageProblem) window.bandstageProblem(UTF8ToString(text));
});

static void ShowProblem(const std::string& text) {
    std::cerr << text << "\n";
    bs_show_problem(text.c_str());
}

// The page's tests read the game's state through this: the same text --dump writes.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bs_web_dump() {
    static std::string text;
    text = g_player ? g_player->DumpText() : std::string("{}");
    return text.c_str();
}

// The active scene's name ("" before the game has one): cheap enough to ask every frame, unlike a dump.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bs_web_active_scene() {
    static std::string name;
    const bs::Scene* active = bs::Engine::HasCurrent() ? bs::Engine::Current().Scenes().ActiveScene() : nullptr;
    name = active ? active->Name() : std::string();
    return name.c_str();
}

// The mean main-thread time of one frame so far, in milliseconds.
extern "C" EMSCRIPTEN_KEEPALIVE double bs_web_frame_ms() { return g_frames ? g_frameMs / double(g_frames) : 0; }
// The longest frame so far, and how long the scene the address asked for took to open, in
// milliseconds (-1 until it has, or when the address names none).
extern "C" EMSCRIPTEN_KEEPALIVE double bs_web_longest_frame_ms() { return g_longestFrameMs; }
extern "C" EMSCRIPTEN_KEEPALIVE double bs_web_scene_ready_ms() { return g_sceneReadyMs; }

// And the HTTP backend: one GET at a time, its result as "STATUS BYTES CONTENT-TYPE | ERROR".
static std::shared_ptr<bs::HttpRequest> g_probe;
extern "C" EMSCRIPTEN_KEEPALIVE void bs_web_http_get(const char* url) { g_probe = bs::Http::GetAsync(url); }
extern "C" EMSCRIPTEN_KEEPALIVE const char* bs_web_http_result() {
    static std::string text;
    if (!g_probe)
        text = "none";
    else if (!g_probe->IsDone())
        text = "pending";
    else
        text = std::to_string(g_probe->StatusCode()) + " " + std::to_string(g_probe->Body().size()) + " " +
               g_probe->Header("content-type").value_or("-") + " | " + g_probe->Error();
    return text.c_str();
}

// And the platform: its name, and a link the game opens (as a button in the game would ask).
extern "C" EMSCRIPTEN_KEEPALIVE const char* bs_web_platform() {
    static std::string text;
    text = bs::Application::Platform();
    return text.c_str();
}
extern "C" EMSCRIPTEN_KEEPALIVE int bs_web_game_opens_url(const char* url) {
    return bs::Application::OpenURL(url) ? 1 : 0;
}

// And whether the game's sound is paused (a hidden tab pauses it).
extern "C" EMSCRIPTEN_KEEPALIVE int bs_web_sound_paused() {
    return bs::Engine::HasCurrent() && bs::Engine::Current().Service<bs::AudioSystem>().Paused() ? 1 : 0;
}

// And saved data: sets (when value is given) and reads one preference of the running game.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bs_web_pref(const char* key, const char* value) {
    static std::string text;
    bs::Prefs& prefs = bs::Prefs::Shared();
    if (value) {
        prefs.SetString(key, value);
        prefs.Save();
    }
    text = prefs.GetString(key);
    return text.c_str();
}

// And a stage opened as the menu's play buttons open one: through the scene loader and its cover
// (0 when no scene loader is open).
extern "C" EMSCRIPTEN_KEEPALIVE int bs_web_open_scene(const char* name) {
    bs::SceneLoader* loader =
        bs::Engine::HasCurrent() ? bs::Engine::Current().FindObjectOfType<bs::SceneLoader>() : nullptr;
    if (!loader) return 0;
    loader->LoadScene(name);
    return 1;
}

int main() {
    g_startMs = emscripten_get_now();
    char* search = emscripten_run_script_string("window.location.search");
    std::string query = search ? search : "";
    std::vector<std::string> ignored;
    auto options = bs::ParseQueryOptions(query, &ignored);
    if (!options) {
        ShowProblem("bandstage: " + options.error().message);
        return 2;
    }
    for (auto& key : ignored) bs::Log::Info("the page ignores the option '" + key + "'");
    if (query.find("window=") == std::string::npos) {
        // The canvas fills the page; the game's layout keeps its aspect for any size.
        options->width = EM_ASM_INT({ return Math.max(64, window.innerWidth | 0); });
        options->height = EM_ASM_INT({ return Math.max(64, window.innerHeight | 0); });
    }
    // Saved data lives in the browser's storage, mounted by the page before main runs.
    options->dataDir = "/saved/bandstage";
    bs::Log::Info("http: requests go through the browser's fetch (its redirect and CORS rules apply)");

    g_wantedScene = options->scene;
    g_player = new bs::Player(std::move(*options));
    int code = g_player->Start();
    if (code != bs::Player::KEEP_RUNNING) {
        ShowProblem("bandstage could not start (code " + std::to_string(code) + "): see the console");
        return code;
    }
    NoteSceneReady();
    // Stages opened from now on wait for their packages, which the page fetches behind the menu.
    bs::WebSceneFiles::Install(bs::Engine::Current().Scenes());
    // A hidden tab pauses the sound too (and gives back a pause the game had made itself).
    bs::WebPlatform::SetPauseHandler([wasPaused = false](bool hidden) mutable {
        bs::AudioSystem& audio = bs::Engine::Current().Service<bs::AudioSystem>();
        if (hidden) {
            wasPaused = audio.Paused();
            audio.SetPaused(true);
        } else {
            audio.SetPaused(wasPaused);
        }
    });
    emscripten_set_main_loop_arg(&OneFrame, g_player, 0, false);
    return 0;
}
