#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/render/Bitmap.h"

namespace bs {

struct TextSize {
    int width = 0, height = 0;
    constexpr bool operator==(const TextSize&) const = default;
};

struct FontMetrics {
    int ascent = 0;      // baseline below the top of a line
    int descent = 0;     // below the baseline (positive)
    int height = 0;      // one line of glyphs
    int lineSkip = 0;    // baseline to baseline
};

// Text to pixels through the system's TrueType renderer; works headless (no display needed).
// One font file, opened once per pixel size. Main thread only.
class TextRasterizer {
public:
    static constexpr const char* DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* FALLBACK_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr int MAX_PIXEL_SIZE = 512;

    // Tries `fontPath`, then the default and fallback fonts; throws RenderError naming them if none opens.
    explicit TextRasterizer(const std::string& fontPath = DEFAULT_FONT);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    const std::string& FontPath() const { return _fontPath; }

    // The string in `color` on a transparent background (straight alpha), anti-aliased. "\n" starts a new line.
    // Empty text, or a size below 1, gives an empty image; sizes above MAX_PIXEL_SIZE are capped.
    Bitmap Render(std::string_view utf8, int pixelSize, Color color = Color::White());
    // The size Render would produce, without rendering.
    TextSize Measure(std::string_view utf8, int pixelSize);
    FontMetrics Metrics(int pixelSize);

private:
    struct Fonts;
    std::string _fontPath;
    std::unique_ptr<Fonts> _fonts;
};

}  // namespace bs
