#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "tools/sprites/Sprites.h"

namespace bs::sprites {

std::vector<SpriteJob> AllSprites() {
    return {
        {"sprites/backgrounds/NewYork.png", 1920, 1080, PaintNewYork},
        {"sprites/backgrounds/Lava.png", 1920, 1080, PaintLava},
        {"sprites/backgrounds/Sea.png", 1920, 1080, PaintSea},
        {"sprites/backgrounds/Christmas.png", 1920, 1080, PaintChristmas},
        {"sprites/loading_cover.png", 1920, 1080, PaintLoadingCover},
        {"sprites/menu_background.png", 1920, 1080, PaintMenuBackground},
        {"sprites/spot_glow.png", 256, 128, PaintSpotGlow},
        {"sprites/lock.png", 128, 128, PaintLock},
        {"sprites/hand.png", 192, 192, PaintHand},
        {"sprites/button_back.png", 160, 160, PaintBackButton},
        {"sprites/button_prev.png", 128, 128, [](Canvas& c) { PaintArrowButton(c, false); }},
        {"sprites/button_next.png", 128, 128, [](Canvas& c) { PaintArrowButton(c, true); }},
        {"sprites/dot_on.png", 48, 48, [](Canvas& c) { PaintDot(c, true); }},
        {"sprites/dot_off.png", 48, 48, [](Canvas& c) { PaintDot(c, false); }},
        {"sprites/panel_frame.png", 512, 320, PaintPanelFrame},
        {"sprites/carousel_strip.png", 1920, 300, PaintCarouselStrip},
        {"sprites/stage_platform.png", 300, 120, PaintStagePlatform},
        {"sprites/button_play.png", 200, 200, PaintPlayButton},
        {"sprites/button_settings.png", 128, 128, PaintSettingsButton},
        {"sprites/button_close.png", 128, 128, PaintCloseButton},
        {"icons/bandstage.png", 256, 256, PaintAppIcon},
    };
}

void GenerateAllSprites(const std::filesystem::path& assets, int threads) {
    const auto jobs = AllSprites();
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex lock;
    auto work = [&] {
        for (size_t i; (i = next++) < jobs.size();) {
            try {
                Canvas canvas(jobs[i].width, jobs[i].height);
                jobs[i].paint(canvas);
                WritePng(assets / jobs[i].path, canvas);
            } catch (...) {
                std::lock_guard guard(lock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < std::max(1, threads); ++i) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace bs::sprites
