#pragma once
#include <filesystem>
#include <vector>

namespace bs {
class Node;
}

namespace bs::video {

// The intro: the New York stage, where four musicians pop up one after another, each joining the
// song's opening as it appears, then the title. 4 s at 30 frames per second.
inline constexpr int INTRO_WIDTH = 1280;
inline constexpr int INTRO_HEIGHT = 720;
inline constexpr int INTRO_FPS = 30;
inline constexpr int INTRO_FRAMES = 120;
inline constexpr int INTRO_SAMPLE_RATE = 48000;

// Each musician's entrance, in seconds from the start (on the song's beats, 0.5 s apart at 120 BPM).
struct IntroEntrance {
    const char* musician;
    float x;  // UI units from the centre of a 1080-tall canvas
    double time;
};
inline constexpr IntroEntrance INTRO_BAND[] = {
    {"DrummerBoy", 360, 0.0}, {"Kontrabas", -360, 0.5}, {"Pianino", 120, 1.0}, {"Trambon", -120, 1.5}};
inline constexpr double INTRO_TITLE_TIME = 2.5;

// The soundtrack: every musician's loop from its entrance on, in step with the song (mono).
std::vector<float> MixIntroSound(const std::filesystem::path& assets);

// Builds the film in the current engine; Update(t) sets the scene for time t before a frame is drawn.
class IntroFilm {
public:
    void Build();
    void Update(double time);

private:
    std::vector<Node*> _musicians;
    Node* _title = nullptr;
    bool _started = false;
};

}  // namespace bs::video
