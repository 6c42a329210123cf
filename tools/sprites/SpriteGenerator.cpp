/*
 * Lists the pictures as path, size and paint function, then paints each one on its own canvas and
 * writes it as a PNG, spread over worker threads. Nothing is painted while the list is being
 * built. The workers share the finished list read-only and draw indexes from one atomic counter,
 * so two jobs must not name the same path, and paint functions must not change shared state
 * without a lock of their own.
 */
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "tools/sprites/Animals.h"
#include "tools/sprites/Sprites.h"

namespace bs::sprites {

namespace {

// The animal choir's and the animal rain's pictures.
void AddAnimalGameSprites(std::vector<SpriteJob>& jobs) {
    // The name at index i and the enum value made from i have to mean the same animal, so the
    // names and the enum need the same order. The lambda copies i and sing because it runs long
    // after these loops have ended.
    for (size_t i = 0; i < ANIMAL_NAMES.size(); ++i)
        for (bool sing : {false, true})
            jobs.push_back({"sprites/animals/" + std::string(ANIMAL_NAMES[i]) + (sing ? "_sing.png" : "_rest.png"),
                            ANIMAL_PICTURE_SIZE, ANIMAL_PICTURE_SIZE,
                            [i, sing](Canvas& c) { PaintAnimal(c, Animal(i), sing); }});
    for (size_t i = 0; i < DROP_OBJECT_NAMES.size(); ++i)
        jobs.push_back({"sprites/minigames/drop_" + std::string(DROP_OBJECT_NAMES[i]) + ".png", DROP_PICTURE_SIZE,
                        DROP_PICTURE_SIZE, [i](Canvas& c) { PaintDropObject(c, DropObject(i)); }});
    jobs.push_back({"sprites/minigames/finale_burst.png", 1024, 1024, PaintFinaleBurst});
    jobs.push_back({"sprites/minigames/finale_fireworks.png", 1920, 900, PaintFinaleFireworks});
    jobs.push_back({"sprites/minigames/finale_confetti.png", 1920, 1080, PaintFinaleConfetti});
}

}  // namespace

std::vector<SpriteJob> AllSprites() {
    std::vector<SpriteJob> jobs{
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
    AddMiniGameSprites(jobs);
    AddAnimalGameSprites(jobs);
    return jobs;
}

void GenerateAllSprites(const std::filesystem::path& assets, int threads) {
    const auto jobs = AllSprites();
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex lock;
    auto work = [&] {
        // next++ hands out each index once. With 3 jobs and 2 workers, indexes 0, 1 and 2 are
        // painted, and the workers leave on drawing 3 and 4.
        for (size_t i; (i = next++) < jobs.size();) {
            try {
                Canvas canvas(jobs[i].width, jobs[i].height);
                jobs[i].paint(canvas);
                WritePng(assets / jobs[i].path, canvas);
            } catch (...) {
                // An exception that left a thread's function would end the program. Only the first
                // one is kept, and the worker goes on with the remaining jobs.
                std::lock_guard guard(lock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    // A count of zero or less still gets one worker.
    for (int i = 0; i < std::max(1, threads); ++i) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    // After the joins no worker can still write failure, so it is read without the lock.
    if (failure) std::rethrow_exception(failure);
}

}  // namespace bs::sprites
