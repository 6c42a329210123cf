/*
 * Turns UTF-8 text into bitmaps and measures it through SDL_ttf, with one font file opened at as
 * many sizes as are asked for. The constructor settles on the first candidate path that opens;
 * Render, Measure and Metrics then draw their fonts from one shared table, which opens sizes on
 * demand. Render and Measure clean the text the same way, so both work on the same lines. A size
 * that cannot be opened later gives an empty result, not an exception.
 */
#include "engine/render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"

namespace bs {
namespace {

// A tween on a font size could open a font per frame; past this many sizes the cache starts over.
constexpr size_t MAX_OPEN_SIZES = 32;

// Carriage returns and trailing line breaks would come out as missing-glyph boxes: drop them.
std::string Clean(std::string_view text) {
    // "a\r\nb\n\n" becomes "a\nb"; text made only of line breaks becomes empty, which the callers
    // treat as nothing to draw.
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r') out.push_back(c);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The views point into the argument, which must outlive them. Blank lines are kept: "a\n\nb" gives
// three entries, and empty text gives one.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

struct TextRasterizer::Fonts {
    std::unordered_map<int, TTF_Font*> bySize;
    std::string scratch;  // NUL-terminated copy of the text for the C API

    ~Fonts() { CloseAll(); }
    void CloseAll() {
        for (auto& [size, font] : bySize) TTF_CloseFont(font);
        bySize.clear();
    }
    TTF_Font* Get(const std::string& path, int size) {
        auto it = bySize.find(size);
        if (it != bySize.end()) return it->second;
        // This closes every font handed out so far, so a pointer from Get must not be kept across
        // another Get.
        if (bySize.size() >= MAX_OPEN_SIZES) CloseAll();
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        if (!font) {
            Log::Error("TextRasterizer: cannot open " + path + " at size " + std::to_string(size) + ": " +
                       TTF_GetError());
            // The failure is not remembered: the next request for this size tries, and logs,
            // again.
            return nullptr;
        }
        bySize[size] = font;
        return font;
    }
    // The pointer holds only until the next call, which overwrites the buffer.
    const char* CString(std::string_view s) {
        scratch.assign(s);
        return scratch.c_str();
    }
};

TextRasterizer::TextRasterizer(const std::string& fontPath) : _fonts(std::make_unique<Fonts>()) {
    // TTF_Init counts its callers, so every rasteriser can pair its own Init and Quit.
    if (TTF_Init() != 0) throw RenderError(std::string("TextRasterizer: font engine failed to start: ") + TTF_GetError());
    std::string tried;
    std::vector<std::string> candidates;
    for (const std::string& path : {fontPath, std::string(DEFAULT_FONT), std::string(FALLBACK_FONT)})
        if (!path.empty() && std::find(candidates.begin(), candidates.end(), path) == candidates.end())
            candidates.push_back(path);
    for (const std::string& path : candidates) {
        if (TTF_Font* probe = TTF_OpenFont(path.c_str(), 16)) {
            _fontPath = path;
            // The probe stays open as the table's size 16 entry, and the table closes it.
            _fonts->bySize[16] = probe;
            if (!fontPath.empty() && path != fontPath)
                Log::Warning("TextRasterizer: cannot open " + fontPath + "; using " + path);
            return;
        }
        tried += (tried.empty() ? "" : ", ") + path + " (" + TTF_GetError() + ")";
    }
    // The destructor does not run when a constructor throws, so the same teardown is done here.
    _fonts.reset();
    TTF_Quit();
    throw RenderError("TextRasterizer: no usable font; tried " + tried +
                      ". On Debian the fonts come with the fonts-dejavu-core package.");
}

TextRasterizer::~TextRasterizer() {
    // Fonts must close before TTF_Quit; left to member destruction, they would close after it.
    _fonts.reset();
    TTF_Quit();
}

Bitmap TextRasterizer::Render(std::string_view utf8, int pixelSize, Color color) {
    const std::string clean = Clean(utf8);
    if (clean.empty() || pixelSize < 1) return {};
    TTF_Font* font = _fonts->Get(_fontPath, std::min(pixelSize, MAX_PIXEL_SIZE));
    if (!font) return {};

    // Rendered white, then coloured here: the coverage lands in alpha exactly, whatever the font engine does with
    // a translucent foreground.
    const SDL_Color white{255, 255, 255, 255};
    const bool multiline = clean.find('\n') != std::string::npos;
    const char* text = clean.c_str();
    // A wrap width of 0 breaks lines only at newlines.
    SDL_Surface* surface =
        multiline ? TTF_RenderUTF8_Blended_Wrapped(font, text, white, 0) : TTF_RenderUTF8_Blended(font, text, white);
    if (!surface) {
        // Text made only of characters the font lacks, or nothing to draw: not worth an error.
        if (SDL_strstr(TTF_GetError(), "zero width") == nullptr)
            Log::Warning(std::string("TextRasterizer: cannot render text: ") + TTF_GetError());
        return {};
    }
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        SDL_FreeSurface(surface);
        Log::Warning(std::string("TextRasterizer: cannot convert glyphs: ") + SDL_GetError());
        return {};
    }

    // NaN fails the first test and becomes 0; 0.5 becomes 128.
    auto byte = [](float v) { return uint32_t(v > 0 ? (v < 1 ? v * 255.0f + 0.5f : 255.0f) : 0.0f); };
    const uint8_t r = uint8_t(byte(color.r)), g = uint8_t(byte(color.g)), b = uint8_t(byte(color.b));
    const uint32_t a = byte(color.a);
    Bitmap out(argb->w, argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // Pitch counts bytes, so the row offset is applied before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            const uint32_t coverage = row[x] >> 24;
            // Adding 127 rounds to nearest: coverage 128 at alpha 128 gives 16511 / 255 = 64.
            out.SetPixel(x, y, {r, g, b, uint8_t((coverage * a + 127) / 255)});
        }
    }
    SDL_UnlockSurface(argb);
    // Without a conversion both names hold the same surface, which must be freed once.
    if (argb != surface) SDL_FreeSurface(argb);
    SDL_FreeSurface(surface);
    return out;
}

TextSize TextRasterizer::Measure(std::string_view utf8, int pixelSize) {
    const std::string clean = Clean(utf8);
    if (clean.empty() || pixelSize < 1) return {};
    TTF_Font* font = _fonts->Get(_fontPath, std::min(pixelSize, MAX_PIXEL_SIZE));
    if (!font) return {};
    const std::vector<std::string_view> lines = SplitLines(clean);
    TextSize size;
    for (std::string_view line : lines) {
        int w = 0, h = 0;
        // A blank line, or one that fails to measure, adds no width but still counts towards the
        // height.
        if (!line.empty() && TTF_SizeUTF8(font, _fonts->CString(line), &w, &h) == 0) size.width = std::max(size.width, w);
    }
    // The last line takes the font height, not a full skip: three lines with skip 20 and height 18
    // give 58.
    size.height = lines.size() == 1 ? TTF_FontHeight(font)
                                    : TTF_FontLineSkip(font) * int(lines.size() - 1) + TTF_FontHeight(font);
    return size;
}

FontMetrics TextRasterizer::Metrics(int pixelSize) {
    TTF_Font* font = _fonts->Get(_fontPath, std::clamp(pixelSize, 1, MAX_PIXEL_SIZE));
    if (!font) return {};
    // SDL_ttf reports descent as negative below the baseline; the sign is flipped here.
    return {TTF_FontAscent(font), -TTF_FontDescent(font), TTF_FontHeight(font), TTF_FontLineSkip(font)};
}

}  // namespace bs
