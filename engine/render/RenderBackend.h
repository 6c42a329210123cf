#pragma once
#include <span>
#include <stdexcept>

#include "engine/math/Color.h"
#include "engine/render/Bitmap.h"
#include "engine/render/DrawList.h"

namespace bs {

// A backend that cannot start (no video device, no font): meant for the caller, who may fall back to headless.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PixelSize {
    int width = 0, height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

// What the last Draw calls of a frame did; reset by BeginFrame.
struct RenderStats {
    int commands = 0;
    int triangles = 0;
    int skippedCommands = 0;   // unknown texture or indices outside the list
    int skippedTriangles = 0;  // an index past the vertices, or a non-finite corner
    // Pixels filled: the drawn triangles' areas inside the window and their clip, summed (a full-window
    // quad adds width x height). Divided by the window's pixels it is the frame's overdraw.
    double pixelsFilled = 0;
    int culledTriangles = 0;  // of `triangles`, those left out: wholly outside the window or their clip
    int opaqueTriangles = 0;  // drawn without blending (nothing behind them shows through)
    int cachedCommands = 0;   // commands not drawn this frame: an unchanged backdrop picture stood in
    int backdropRedraws = 0;  // times this frame's backdrop picture was drawn afresh
};

// Draws DrawLists into some output (a window, an image). One frame is BeginFrame, any Draws, EndFrame.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Returns 0 (and logs) if the texture cannot be made; drawing with 0 then shows flat colour.
    virtual TextureId CreateTexture(const Bitmap& image) = 0;
    // The same from straight RGBA rows (width * 4 bytes each, no padding) the caller keeps: a sprite's
    // pixels. The default copies them into a Bitmap; a backend that uploads at once reads them in place.
    virtual TextureId CreateTextureFromPixels(int width, int height, std::span<const uint8_t> rgba);
    // Whether a texture, once made, needs nothing more of the pixels it was made from (a window's
    // renderer has uploaded them), so the caller may free its own copy. An image backend draws from
    // them in memory and says no.
    virtual bool TexturesOutliveTheirPixels() const { return false; }
    // Replaces the pixels; the size may change. False (and logged) for an unknown id.
    virtual bool UpdateTexture(TextureId id, const Bitmap& image) = 0;
    // Unknown ids and 0 are ignored. Ids are not reused soon, so a stale id draws nothing rather than a stranger.
    virtual void DestroyTexture(TextureId id) = 0;
    virtual int TextureCount() const = 0;

    virtual void BeginFrame(Color clear) = 0;
    virtual void Draw(const DrawList& list) = 0;
    // Shows the frame (a window presents; an image keeps it).
    virtual void EndFrame() = 0;

    // The output in pixels; a window's follows its resizes.
    virtual PixelSize Size() const = 0;
    // The frame drawn so far. Call it before EndFrame: a window's back buffer is undefined after presenting.
    virtual bool ReadPixels(Bitmap& out) = 0;

    const RenderStats& Stats() const { return _stats; }

protected:
    RenderStats _stats;
};

}  // namespace bs
