/*
 * Draws frames into a bitmap in memory and keeps the textures they use. BeginFrame clears the
 * target and the statistics; each Draw then checks the list on the calling thread, turns usable
 * commands into batches, and hands the batches to bands of rows, on a worker pool when there is
 * more than one thread and band. Bands share the batches and the list for reading and write only
 * their own rows. ReadPixels gives a copy of the result.
 */
#include "engine/render/OffscreenBackend.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/Coverage.h"

namespace bs {
namespace {

Rgba8 ToRgba8(Color c) {
    // Rounds to nearest and clamps: 0.5 gives 127.5 + 0.5 = 128. NaN fails v > 0 and becomes 0, so
    // the cast never sees a value outside a byte.
    auto byte = [](float v) { return uint8_t(v > 0 ? (v < 1 ? v * 255.0f + 0.5f : 255.0f) : 0.0f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace

OffscreenBackend::OffscreenBackend(int width, int height, int threads)
    : _threads(threads > 0 ? threads : std::clamp(int(std::thread::hardware_concurrency()), 1, MAX_AUTO_THREADS)) {
    Resize(width, height);
}

void OffscreenBackend::Resize(int width, int height) {
    if (width <= 0 || height <= 0) throw RenderError("OffscreenBackend: size must be positive");
    // Old pixels are not cleared or rearranged here; BeginFrame fills the target before the next
    // picture.
    _target.Resize(width, height);
}

TextureId OffscreenBackend::CreateTexture(const Bitmap& image) {
    if (image.Empty()) {
        Log::Error("OffscreenBackend: cannot make a texture from an empty image");
        return 0;
    }
    const TextureId id = _textures.Add(RasterTexture::FromImage(image));
    if (id == 0) Log::Error("OffscreenBackend: out of texture ids");
    return id;
}

bool OffscreenBackend::UpdateTexture(TextureId id, const Bitmap& image) {
    RasterTexture* t = _textures.Find(id);
    if (!t) {
        Log::Error("OffscreenBackend: UpdateTexture with unknown id " + std::to_string(id));
        return false;
    }
    if (image.Empty()) {
        Log::Error("OffscreenBackend: cannot update a texture with an empty image");
        return false;
    }
    // The texture keeps its id, so draw lists that name it pick up the new image.
    t->Assign(image);
    return true;
}

void OffscreenBackend::DestroyTexture(TextureId id) {
    RasterTexture removed;
    _textures.Remove(id, removed);
}

void OffscreenBackend::BeginFrame(Color clear) {
    // Reset here and not in Draw, so several Draw calls in one frame add up.
    _stats = {};
    _target.Fill(ToRgba8(clear));
}

void OffscreenBackend::WarnOnce(bool& flag, const char* message) {
    if (flag) return;
    flag = true;
    Log::Warning(message);
}

void OffscreenBackend::Draw(const DrawList& list) {
    // Checks and statistics once, on this thread; the bands then only draw.
    const PixelBox full{0, 0, _target.Width(), _target.Height()};
    const size_t vertexCount = list.vertices.size();
    auto finite = [&](uint32_t i) {
        return std::isfinite(list.vertices[i].position.x) && std::isfinite(list.vertices[i].position.y);
    };
    _batches.clear();
    for (const DrawCommand& cmd : list.commands) {
        if (cmd.indexCount == 0) continue;
        if (size_t(cmd.firstIndex) + cmd.indexCount > list.indices.size()) {
            WarnOnce(_warnedIndices, "OffscreenBackend: a draw command reaches past the index list; skipped");
            ++_stats.skippedCommands;
            continue;
        }
        const RasterTexture* texture = nullptr;
        if (cmd.texture != 0) {
            texture = _textures.Find(cmd.texture);
            if (!texture) {
                WarnOnce(_warnedTexture, "OffscreenBackend: a draw command uses an unknown texture; skipped");
                ++_stats.skippedCommands;
                continue;
            }
        }
        PixelBox box = full;
        if (cmd.clipped) {
            box.x0 = std::max(box.x0, cmd.clip.x);
            box.y0 = std::max(box.y0, cmd.clip.y);
            // Summed in 64 bits because x + width can overflow an int. On a 100-pixel-wide target,
            // x = -10 and width = 30 give columns 0 to 20, the end excluded; a negative width
            // counts as 0.
            box.x1 = int(std::min<int64_t>(box.x1, int64_t(cmd.clip.x) + std::max(0, cmd.clip.width)));
            box.y1 = int(std::min<int64_t>(box.y1, int64_t(cmd.clip.y) + std::max(0, cmd.clip.height)));
        }
        ++_stats.commands;
        const uint32_t* idx = list.indices.data() + cmd.firstIndex;
        for (uint32_t i = 0; i + 2 < cmd.indexCount; i += 3) {
            const uint32_t a = idx[i], b = idx[i + 1], c = idx[i + 2];
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
                WarnOnce(_warnedVertices, "OffscreenBackend: a triangle indexes past the vertex list; skipped");
                ++_stats.skippedTriangles;
            } else if (!finite(a) || !finite(b) || !finite(c)) {
                ++_stats.skippedTriangles;
            } else {
                ++_stats.triangles;
                _stats.pixelsFilled += TriangleAreaInBox(list.vertices[a].position, list.vertices[b].position,
                                                         list.vertices[c].position, box);
            }
        }
        if (!box.Empty()) _batches.push_back({texture, box, cmd.firstIndex, cmd.indexCount});
    }
    if (_batches.empty()) return;

    // Rounds up so the last rows get a band: 100 rows make 4 bands, the last with 4 rows.
    const int bands = (_target.Height() + BAND_ROWS - 1) / BAND_ROWS;
    auto band = [&](int i) { DrawBand(list, i); };
    if (_threads > 1 && bands > 1) {
        if (!_pool) _pool = std::make_unique<WorkerPool>(_threads);
        // The lambda and the list are borrowed by reference, so Run has to finish every band
        // before returning.
        _pool->Run(bands, band);
    } else {
        for (int i = 0; i < bands; ++i) band(i);
    }
}

void OffscreenBackend::DrawBand(const DrawList& list, int band) {
    const int y0 = band * BAND_ROWS, y1 = std::min(_target.Height(), y0 + BAND_ROWS);
    const size_t vertexCount = list.vertices.size();
    for (const Batch& batch : _batches) {
        // Cutting the box to this band's rows keeps threads off each other's pixels. Batches are
        // walked in list order, which preserves back-to-front drawing within the band.
        const PixelBox box{batch.box.x0, std::max(batch.box.y0, y0), batch.box.x1, std::min(batch.box.y1, y1)};
        if (box.Empty()) continue;
        const uint32_t* idx = list.indices.data() + batch.firstIndex;
        for (uint32_t i = 0; i + 2 < batch.indexCount; i += 3) {
            const uint32_t a = idx[i], b = idx[i + 1], c = idx[i + 2];
            // Repeated from Draw, which counts a bad triangle but leaves its indices inside the
            // batch's range.
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
            RasterizeTriangle(_target, box, list.vertices[a], list.vertices[b], list.vertices[c], batch.texture);
        }
    }
}

bool OffscreenBackend::ReadPixels(Bitmap& out) {
    out = _target;
    return true;
}

}  // namespace bs
