#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace bs {

struct SdlWindowOptions {
    std::string title = "Bandstage";
    int width = 1280, height = 720;  // window size; the output may have more pixels on a high-DPI screen
    bool resizable = true;
    bool fullscreen = false;  // fullscreen at the desktop's resolution
    bool vsync = true;
    bool hidden = false;         // for capture runs and tests
    bool forceSoftware = false;  // skip the accelerated renderer
    std::string videoDriver;     // empty: SDL's choice (SDL_VIDEODRIVER); "offscreen" or "dummy" run headless
};

// A window drawn through SDL's 2D renderer (accelerated when the machine has it, software otherwise).
// Textures are blended premultiplied where the renderer allows it, so filtered sprite edges stay clean.
class SdlBackend final : public RenderBackend {
public:
    // Throws RenderError if no window or renderer can be made (no display, no video driver).
    explicit SdlBackend(const SdlWindowOptions& options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    TextureId CreateTexture(const Bitmap& image) override;
    TextureId CreateTextureFromPixels(int width, int height, std::span<const uint8_t> rgba) override;
    bool TexturesOutliveTheirPixels() const override { return true; }
    bool UpdateTexture(TextureId id, const Bitmap& image) override;
    void DestroyTexture(TextureId id) override;
    int TextureCount() const override;

    void BeginFrame(Color clear) override;
    void Draw(const DrawList& list) override;
    void EndFrame() override;

    // Renderer output pixels (what DrawList coordinates address); follows the window as it is resized.
    PixelSize Size() const override;
    bool ReadPixels(Bitmap& out) override;

    // The window in screen coordinates, which pointer events use (smaller than Size() on high-DPI screens).
    PixelSize WindowSize() const;
    uint32_t WindowId() const;
    std::string RendererName() const;
    bool Accelerated() const;
    bool PremultipliedBlending() const;
    // On (the default): layers with nothing to show through are drawn without blending, and the leading
    // layers that drew the same last frame are put back from one picture of them. Off: every layer is
    // drawn blended, in full, each frame; the picture is the same either way.
    void SetReduceOverdraw(bool on);
    bool ReduceOverdraw() const;
    void SetTitle(const std::string& title);
    // Resizes the window (in screen coordinates); Size() follows once the window system agrees.
    void SetWindowSize(int width, int height);
    bool SetFullscreen(bool fullscreen);
    // Whether the system may blank the screen or sleep while the window is open.
    void SetScreenSaverAllowed(bool allowed);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace bs
