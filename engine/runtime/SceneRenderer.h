#pragma once
#include <cstddef>
#include <memory>
#include <unordered_map>

#include "engine/core/EngineService.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/TextureProvider.h"
#include "engine/ui/UiPainter.h"

namespace bs {

class Sprite;
class TextCache;
class TextRasterizer;

// Draws the open scenes each frame (the engine's render phase): every canvas's graphics, back to
// front, through the attached backend. Sprites become textures once; text is rasterised once per
// string and size.
class SceneRenderer : public EngineService, public TextureProvider {
public:
    SceneRenderer();
    ~SceneRenderer() override;

    // The backend to draw into (a window or an offscreen image); null stops drawing.
    void Attach(RenderBackend* backend);
    RenderBackend* Backend() const { return _backend; }
    // Draws one frame now (the render phase calls this when a backend is attached, unless drawing on
    // demand: a headless run draws only the frames it captures).
    void RenderFrame();
    void SetDrawOnDemand(bool onDemand) { _onDemand = onDemand; }
    size_t LastGraphicCount() const { return _painter.PaintedCount(); }

    void OnFramePhase(FramePhase phase) override;

    TextureId SpriteTexture(const Sprite& sprite) override;
    RenderedText RenderText(const TextRequest& request) override;
    TextureId StreamTextureId(const StreamTexture& stream) override;

private:
    void DropTextures();
    TextCache* Text();
    // Frees the textures of streams that were not drawn this frame.
    void DropUnusedStreams();
    // Frees the textures of sprites that no longer exist (the scene that used them is gone).
    void DropDeadSprites();

    struct SpriteEntry {
        TextureId texture = 0;
        std::weak_ptr<const Sprite> sprite;
    };

    struct StreamEntry {
        TextureId texture = 0;
        uint64_t serial = 0;
        uint64_t frame = 0;  // the last frame that drew it
    };

    RenderBackend* _backend = nullptr;
    DrawList _list;
    UiPainter _painter;
    std::unique_ptr<TextRasterizer> _rasterizer;
    std::unique_ptr<TextCache> _text;
    // Keyed by the sprite's id, which no other sprite ever gets (an address could be reused).
    std::unordered_map<uint64_t, SpriteEntry> _sprites;
    // Keyed by the stream's id.
    std::unordered_map<uint64_t, StreamEntry> _streams;
    uint64_t _frame = 0;
    bool _onDemand = false;
    bool _textTried = false;  // the font engine was asked for since the backend was attached
};

}  // namespace bs
