#pragma once
#include <memory>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/TextureTable.h"
#include "engine/render/WorkerPool.h"

namespace bs {

// Renders into an Bitmap in software: headless runs, tests and screenshots. The same DrawList gives the same
// pixels bit for bit on every run, whatever the thread count: threads split the image into bands of rows and
// every band draws all triangles in list order.
class OffscreenBackend final : public RenderBackend {
public:
    static constexpr int BAND_ROWS = 32;
#ifdef __EMSCRIPTEN__
    static constexpr int MAX_AUTO_THREADS = 1;  // a page without threads draws on the main thread
#else
    static constexpr int MAX_AUTO_THREADS = 8;
#endif

    // threads = 0 picks one per core (up to MAX_AUTO_THREADS); 1 draws on the caller's thread only.
    OffscreenBackend(int width, int height, int threads = 0);
    int Threads() const { return _threads; }

    // The next frame renders at this size (a headless "window resize").
    void Resize(int width, int height);
    const Bitmap& Target() const { return _target; }

    TextureId CreateTexture(const Bitmap& image) override;
    bool UpdateTexture(TextureId id, const Bitmap& image) override;
    void DestroyTexture(TextureId id) override;
    int TextureCount() const override { return _textures.Count(); }

    void BeginFrame(Color clear) override;
    void Draw(const DrawList& list) override;
    void EndFrame() override {}

    PixelSize Size() const override { return {_target.Width(), _target.Height()}; }
    bool ReadPixels(Bitmap& out) override;

private:
    // A command that passed the checks, ready for every band.
    struct Batch {
        const RasterTexture* texture;
        PixelBox box;
        uint32_t firstIndex, indexCount;
    };
    void DrawBand(const DrawList& list, int band);
    // Logged once per backend: a bad list repeats every frame and would flood the log.
    void WarnOnce(bool& flag, const char* message);

    Bitmap _target;
    TextureTable<RasterTexture> _textures;
    std::vector<Batch> _batches;  // reused frame to frame
    int _threads;
    std::unique_ptr<WorkerPool> _pool;  // made on the first frame that can use it
    bool _warnedTexture = false, _warnedIndices = false, _warnedVertices = false;
};

}  // namespace bs
