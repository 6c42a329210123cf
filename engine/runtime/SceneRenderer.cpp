/*
 * Draws a frame by letting the painter fill a draw list and handing that list to the attached
 * backend. The renderer passes itself to the painter as the source of textures for sprites,
 * video-like streams and text, and caches them between frames. Sprite textures live as long as
 * their sprite, stream textures as long as each frame uses them. All of them belong to one
 * backend, so changing it empties the caches.
 */
#include "engine/runtime/SceneRenderer.h"

#include <cmath>

#include "engine/core/HeapPolicy.h"
#include "engine/core/Log.h"
#include "engine/input/Camera.h"
#include "engine/render/Bitmap.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextRasterizer.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/StreamTexture.h"

namespace bs {

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() { DropTextures(); }

// Needs the backend that made the textures to be alive still. The text cache goes first because it
// was built on that backend; the rasterizer stays and serves the next one.
void SceneRenderer::DropTextures() {
    _text.reset();
    if (_backend) {
        for (auto& [sprite, entry] : _sprites) _backend->DestroyTexture(entry.texture);
        for (auto& [stream, entry] : _streams) _backend->DestroyTexture(entry.texture);
    }
    _sprites.clear();
    _streams.clear();
}

void SceneRenderer::Attach(RenderBackend* backend) {
    if (backend == _backend) return;
    DropTextures();
    _backend = backend;
    _textTried = false;
}

// The font engine starts with the first label drawn: a run that draws none never loads it.
TextCache* SceneRenderer::Text() {
    if (_text || _textTried || !_backend) return _text.get();
    // Set before the attempt, so a failure is logged once and not for every label; Attach clears
    // it to allow another try.
    _textTried = true;
    try {
        if (!_rasterizer) _rasterizer = std::make_unique<TextRasterizer>();
        _text = std::make_unique<TextCache>(*_backend, *_rasterizer);
    } catch (const std::exception& e) {
        // Without a font the game still draws; labels stay empty.
        Log::Error(std::string("text is not available: ") + e.what());
        _text.reset();
    }
    return _text.get();
}

void SceneRenderer::OnFramePhase(FramePhase phase) {
    if (phase == FramePhase::Render && _backend && !_onDemand) RenderFrame();
}

void SceneRenderer::RenderFrame() {
    if (!_backend) return;
    Camera* camera = Camera::Main();
    Color clear = camera ? camera->backgroundColor : Color{0.1f, 0.1f, 0.15f, 1};
    _list.Clear();
    // Must advance before painting: streams drawn below are stamped with this number, and
    // DropUnusedStreams removes those with an older one.
    ++_frame;
    if (_text) _text->NewFrame();
    DropDeadSprites();
    _painter.Paint(_list, *this, camera);
    DropUnusedStreams();
    _backend->BeginFrame(clear);
    _backend->Draw(_list);
}

TextureId SceneRenderer::SpriteTexture(const Sprite& sprite) {
    if (!_backend) return 0;
    auto it = _sprites.find(sprite.Id());
    // Looked up before the pixel check, since a sprite that released its pixels after upload is
    // found only here.
    if (it != _sprites.end()) return it->second.texture;
    if (sprite.Pixels().empty()) return 0;
    // Made from the sprite's own pixels: a window uploads them as they are, without a copy first,
    // and then needs them no more.
    TextureId id = _backend->CreateTextureFromPixels(sprite.Width(), sprite.Height(), sprite.Pixels());
    // The weak pointer lets the sprite die while its texture is cached. An id of 0 is stored too,
    // so a failed creation is not repeated each frame.
    _sprites[sprite.Id()] = {id, sprite.weak_from_this()};
    if (id != 0 && _backend->TexturesOutliveTheirPixels()) sprite.ReleasePixels();
    return id;
}

void SceneRenderer::DropDeadSprites() {
    size_t dropped = 0;
    for (auto it = _sprites.begin(); it != _sprites.end();) {
        if (!it->second.sprite.expired()) {
            ++it;
            continue;
        }
        _backend->DestroyTexture(it->second.texture);
        it = _sprites.erase(it);
        ++dropped;
    }
    // A left scene's pictures went: give their memory back (software renderers keep textures in it).
    if (dropped > 0) ReturnFreeHeapMemory();
}

TextureId SceneRenderer::StreamTextureId(const StreamTexture& stream) {
    const Bitmap* picture = stream.Frame();
    if (!_backend || !picture) return 0;
    auto it = _streams.find(stream.Id());
    if (it == _streams.end()) {
        TextureId id = _backend->CreateTexture(*picture);
        if (id == 0) return 0;
        it = _streams.emplace(stream.Id(), StreamEntry{id, stream.Serial(), _frame}).first;
    } else if (it->second.serial != stream.Serial()) {
        // Uploads only when the picture changed: with serial 7 stored and 8 on the stream it
        // updates once, and further draws at 8 reuse the texture.
        _backend->UpdateTexture(it->second.texture, *picture);
        it->second.serial = stream.Serial();
    }
    it->second.frame = _frame;
    return it->second.texture;
}

void SceneRenderer::DropUnusedStreams() {
    for (auto it = _streams.begin(); it != _streams.end();) {
        if (it->second.frame == _frame) {
            ++it;
            continue;
        }
        _backend->DestroyTexture(it->second.texture);
        it = _streams.erase(it);
    }
}

RenderedText SceneRenderer::RenderText(const TextRequest& request) {
    if (request.text.empty() || !Text()) return {};
    // Rounds to whole pixels and never below one: 17.6 becomes 18, and 0.3 rounds to 0 and is
    // raised to 1.
    int size = std::max(1, int(std::lround(request.pixelSize)));
    CachedText t = _text->Get(request.text, size);
    return {t.texture, Vector2{float(t.width), float(t.height)}};
}

}  // namespace bs
