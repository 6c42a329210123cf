#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/sprites/Canvas.h"

namespace bs::sprites {

// One picture the game needs: where it goes under the assets folder, its size and how to paint it.
struct SpriteJob {
    std::string path;  // relative to the assets folder
    int width, height;
    std::function<void(Canvas&)> paint;
};

std::vector<SpriteJob> AllSprites();

// Location backgrounds, 1920 x 1080, the lower third kept quiet for the musicians and the carousel.
void PaintNewYork(Canvas& c);
void PaintLava(Canvas& c);
void PaintSea(Canvas& c);
void PaintChristmas(Canvas& c);

// Full-screen covers.
void PaintLoadingCover(Canvas& c);
void PaintMenuBackground(Canvas& c);

// Interface pieces.
void PaintSpotGlow(Canvas& c);
void PaintLock(Canvas& c);
void PaintHand(Canvas& c);
void PaintBackButton(Canvas& c);
void PaintArrowButton(Canvas& c, bool next);
void PaintDot(Canvas& c, bool on);
void PaintPanelFrame(Canvas& c);
void PaintCarouselStrip(Canvas& c);
void PaintStagePlatform(Canvas& c);
// The menu's round buttons.
void PaintPlayButton(Canvas& c);
void PaintSettingsButton(Canvas& c);
void PaintCloseButton(Canvas& c);
// The launcher icon of an installed player.
void PaintAppIcon(Canvas& c);

// The mini-games' pictures: note stickers, a bubble set per musician, the triggering spot's badge.
void PaintNoteSprite(Canvas& c, int variant);
void PaintBubble(Canvas& c, int type, int variant);
void PaintSpotMark(Canvas& c);
void PaintPlayLine(Canvas& c);
void AddMiniGameSprites(std::vector<SpriteJob>& jobs);

// Shared motifs.
// A music note (one eighth note, or two beamed when `pair`), head centre at (x, y), `size` = head width.
Shape MusicNote(float x, float y, float size, bool pair, float tilt = 0);
// A puffy cloud made of overlapping circles, `w` wide with its flat base at y.
Shape Cloud(float x, float y, float w);
// Twinkling stars: small dots and a few four-point sparkles over a region.
void PaintStars(Canvas& c, float x, float y, float w, float h, int count, uint64_t seed);

// Paints every sprite into `assets` on `threads` workers; throws the first failure.
void GenerateAllSprites(const std::filesystem::path& assets, int threads);

}  // namespace bs::sprites
