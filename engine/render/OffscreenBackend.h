#pragma once
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/TextureTable.h"

namespace bs {

// Renders into an Image in software: headless runs, tests and screenshots. The same DrawList gives the same
// pixels bit for bit on every run.
class OffscreenBackend final : public RenderBackend {
public:
    OffscreenBackend(int width, int height);

    // The next frame renders at this size (a headless "window resize").
    void Resize(int width, int height);
    const Image& Target() const { return _target; }

    TextureId CreateTexture(const Image& image) override;
    bool UpdateTexture(TextureId id, const Image& image) override;
    void DestroyTexture(TextureId id) override;
    int TextureCount() const override { return _textures.Count(); }

    void BeginFrame(Color clear) override;
    void Draw(const DrawList& list) override;
    void EndFrame() override {}

    PixelSize Size() const override { return {_target.Width(), _target.Height()}; }
    bool ReadPixels(Image& out) override;

private:
    // Logged once per backend: a bad list repeats every frame and would flood the log.
    void WarnOnce(bool& flag, const char* message);

    Image _target;
    TextureTable<RasterTexture> _textures;
    bool _warnedTexture = false, _warnedIndices = false, _warnedVertices = false;
};

}  // namespace bs
