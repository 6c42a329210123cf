/*
 * Draws DrawLists into a window through an SDL renderer. The constructor opens video, window and
 * renderer in that order, then probes for a blend mode; the result decides whether texels and
 * vertex colours are multiplied by alpha before SDL gets them. Textures sit in a table that turns
 * the ids of draw commands into SDL handles. Draw converts the whole vertex list once, then
 * filters each command's triangles and submits the survivors in list order.
 */
#include "engine/render/SdlBackend.h"

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/PixelMath.h"
#include "engine/render/TextureTable.h"

namespace bs {
namespace {

// The size is kept beside the handle so that UpdateTexture can tell an in-place upload from a
// replacement.
struct SdlTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

// Clamps to 0..1 and rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. NaN fails the first
// comparison and becomes 0, so it never reaches the integer conversion.
uint8_t Byte(float v) { return uint8_t(v > 0 ? (v < 1 ? v * 255.0f + 0.5f : 255.0f) : 0.0f); }

bool Finite(const DrawVertex& v) { return std::isfinite(v.position.x) && std::isfinite(v.position.y); }

}  // namespace

// Owns the SDL objects. It is complete before the SdlBackend constructor body runs, so its
// destructor also cleans up when that body throws halfway.
struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_RendererInfo info{};
    // Set together with `blend` by ChooseBlend, before any texture is made. Stored texels depend
    // on it, so changing it later would leave existing textures in the wrong form.
    bool premultiplied = false;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    TextureTable<SdlTexture> textures;
    // Reused every frame so that drawing does not allocate once the buffers have grown.
    std::vector<SDL_Vertex> vertices;
    // Holds the current command's surviving triangles only; cleared for each command.
    std::vector<int> indices;
    std::vector<uint8_t> upload;
    bool videoStarted = false;
    bool warnedTexture = false, warnedIndices = false, warnedVertices = false, warnedRefused = false;

    // Releases in reverse order of creation: textures need their renderer, the renderer its
    // window, and the window the video subsystem. The null checks cover a constructor that stopped
    // early.
    ~Impl() {
        textures.ForEach([](SdlTexture& t) { SDL_DestroyTexture(t.texture); });
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void WarnOnce(bool& flag, const std::string& message) {
        if (flag) return;
        flag = true;
        Log::Warning(message);
    }

    // Premultiplied renderers get premultiplied texels; the straight fallback gets the image as it is.
    const void* Pixels(const uint8_t* src, size_t bytes) {
        // The result is either the caller's own memory or the shared `upload` buffer, so it must
        // be used before the next call.
        if (!premultiplied) return src;
        upload.resize(bytes);
        for (size_t i = 0; i < upload.size(); i += 4) {
            const uint32_t a = src[i + 3];
            // For example, channel 200 at alpha 128 becomes 25600 / 255, rounded to 100; opaque
            // texels come out unchanged.
            upload[i] = uint8_t(pixel::Div255(src[i] * a));
            upload[i + 1] = uint8_t(pixel::Div255(src[i + 1] * a));
            upload[i + 2] = uint8_t(pixel::Div255(src[i + 2] * a));
            upload[i + 3] = uint8_t(a);
        }
        return upload.data();
    }

    const void* Pixels(const Bitmap& image) { return Pixels(image.Data(), image.Pixels().size()); }

    SDL_Texture* MakeTexture(const Bitmap& image) { return MakeTexture(image.Width(), image.Height(), image.Data()); }

    // From straight RGBA rows of width * 4 bytes.
    SDL_Texture* MakeTexture(int width, int height, const uint8_t* rgba) {
        if (width <= 0 || height <= 0) {
            Log::Error("SdlBackend: cannot make a texture from an empty image");
            return nullptr;
        }
        // A limit of 0 is taken as "none reported" and skips the check.
        if ((info.max_texture_width && width > info.max_texture_width) ||
            (info.max_texture_height && height > info.max_texture_height)) {
            Log::Error("SdlBackend: image " + std::to_string(width) + "x" + std::to_string(height) +
                       " exceeds the renderer's largest texture");
            return nullptr;
        }
        // RGBA32 means the bytes r, g, b, a in memory order on any machine, which is how the rows
        // are laid out.
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!t) {
            Log::Error(std::string("SdlBackend: cannot create texture: ") + SDL_GetError());
            return nullptr;
        }
        // Textured geometry blends with the texture's own mode, not the renderer's, so every new
        // texture needs it set.
        SDL_SetTextureBlendMode(t, blend);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        const size_t stride = size_t(width) * 4;
        if (SDL_UpdateTexture(t, nullptr, Pixels(rgba, stride * size_t(height)), int(stride)) != 0) {
            Log::Error(std::string("SdlBackend: cannot upload texture: ") + SDL_GetError());
            // A texture without its pixels is dropped here, so callers get either a filled texture
            // or null.
            SDL_DestroyTexture(t);
            return nullptr;
        }
        return t;
    }

    // Custom blend modes are optional in SDL's renderers (the software one has none): probe before relying on it.
    void ChooseBlend() {
        // Result = source + destination * (1 - source alpha), for colour and alpha alike. The
        // source factor is ONE because its colour already carries alpha.
        const SDL_BlendMode over = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
            SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        // Flat shapes use the renderer's mode and textured ones the texture's, so both must accept
        // the custom mode before it is chosen.
        bool ok = SDL_SetRenderDrawBlendMode(renderer, over) == 0;
        if (ok) {
            SDL_Texture* probe = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
            ok = probe && SDL_SetTextureBlendMode(probe, over) == 0;
            if (probe) SDL_DestroyTexture(probe);
        }
        premultiplied = ok;
        blend = ok ? over : SDL_BLENDMODE_BLEND;
        // Also undoes the custom mode on the renderer if only the texture probe failed.
        SDL_SetRenderDrawBlendMode(renderer, blend);
    }
};

SdlBackend::SdlBackend(const SdlWindowOptions& options) : _impl(std::make_unique<Impl>()) {
    // SDL picks the driver while video starts, so the hint has to come first.
    if (!options.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, options.videoDriver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw RenderError(std::string("SdlBackend: no video: ") + SDL_GetError());
    Impl& m = *_impl;
    // Set only after success, so that the destructor balances exactly one SDL_InitSubSystem.
    m.videoStarted = true;
    // With high DPI allowed, the output can have more pixels than the window has units; hence the
    // separate Size and WindowSize.
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, options.width), std::max(1, options.height), flags);
    if (!m.window) throw RenderError(std::string("SdlBackend: cannot open a window: ") + SDL_GetError());

    if (!options.forceSoftware)
        m.renderer = SDL_CreateRenderer(m.window, -1,
                                        SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    // Reached with no renderer either because software was forced or because the accelerated
    // attempt failed; only the latter is logged.
    if (!m.renderer) {
        if (!options.forceSoftware)
            Log::Info(std::string("SdlBackend: no accelerated renderer (") + SDL_GetError() + "); using software");
        m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!m.renderer) throw RenderError(std::string("SdlBackend: cannot create a renderer: ") + SDL_GetError());
    // Must precede any texture creation, since MakeTexture checks sizes against these limits.
    SDL_GetRendererInfo(m.renderer, &m.info);
    m.ChooseBlend();
}

SdlBackend::~SdlBackend() = default;

TextureId SdlBackend::CreateTexture(const Bitmap& image) {
    if (image.Empty()) {
        Log::Error("SdlBackend: cannot make a texture from an empty image");
        return 0;
    }
    return CreateTextureFromPixels(image.Width(), image.Height(), image.Pixels());
}

// Replaces the default so that no Bitmap is built: texels are read from the caller's memory,
// passing through `upload` only when they must be premultiplied.
TextureId SdlBackend::CreateTextureFromPixels(int width, int height, std::span<const uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        Log::Error("SdlBackend: " + std::to_string(rgba.size()) + " bytes are not a " + std::to_string(width) + "x" +
                   std::to_string(height) + " RGBA image");
        return 0;
    }
    SDL_Texture* t = _impl->MakeTexture(width, height, rgba.data());
    if (!t) return 0;
    const TextureId id = _impl->textures.Add({t, width, height});
    // The table did not take the texture, so it is destroyed here; the caller then gets 0.
    if (id == 0) {
        Log::Error("SdlBackend: out of texture ids");
        SDL_DestroyTexture(t);
    }
    return id;
}

bool SdlBackend::UpdateTexture(TextureId id, const Bitmap& image) {
    SdlTexture* t = _impl->textures.Find(id);
    if (!t) {
        Log::Error("SdlBackend: UpdateTexture with unknown id " + std::to_string(id));
        return false;
    }
    // Same size: the existing SDL texture is refilled in place.
    if (!image.Empty() && image.Width() == t->width && image.Height() == t->height) {
        if (SDL_UpdateTexture(t->texture, nullptr, _impl->Pixels(image), int(image.Stride())) == 0) return true;
        Log::Error(std::string("SdlBackend: cannot upload texture: ") + SDL_GetError());
        return false;
    }
    SDL_Texture* replacement = _impl->MakeTexture(image);  // a new size needs a new texture, same id
    if (!replacement) return false;
    // The old texture goes only once its replacement exists, so a failed update leaves the id
    // drawing its earlier picture.
    SDL_DestroyTexture(t->texture);
    *t = {replacement, image.Width(), image.Height()};
    return true;
}

void SdlBackend::DestroyTexture(TextureId id) {
    SdlTexture removed;
    if (_impl->textures.Remove(id, removed)) SDL_DestroyTexture(removed.texture);
}

int SdlBackend::TextureCount() const { return _impl->textures.Count(); }

void SdlBackend::BeginFrame(Color clear) {
    // Draw only adds to these counters, so several Draws in one frame sum up.
    _stats = {};
    SDL_RenderSetClipRect(_impl->renderer, nullptr);
    SDL_SetRenderDrawColor(_impl->renderer, Byte(clear.r), Byte(clear.g), Byte(clear.b), Byte(clear.a));
    SDL_RenderClear(_impl->renderer);
}

void SdlBackend::Draw(const DrawList& list) {
    Impl& m = *_impl;
    const size_t vertexCount = list.vertices.size();
    // Commands index into one shared vertex list, so it is converted whole and the indices can be
    // used unchanged.
    m.vertices.resize(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        const DrawVertex& v = list.vertices[i];
        // Alpha is clamped before it serves as a factor, as a value above 1 would brighten the
        // colour. Red 1 at alpha 0.5 gives red byte 128 when premultiplied, but 255 in the
        // straight fallback.
        const float a = v.color.a > 0 ? (v.color.a < 1 ? v.color.a : 1) : 0;
        const float k = m.premultiplied ? a : 1.0f;
        m.vertices[i] = {{v.position.x, v.position.y},
                         {Byte(v.color.r * k), Byte(v.color.g * k), Byte(v.color.b * k), Byte(a)},
                         {v.uv.x, v.uv.y}};
    }
    // Applies to commands without a texture; the others bring their own mode.
    SDL_SetRenderDrawBlendMode(m.renderer, m.blend);

    // Tracks whether a clip set by this call is still active, so it is reset only when needed.
    bool clipped = false;
    for (const DrawCommand& cmd : list.commands) {
        if (cmd.indexCount == 0) continue;
        // Checks the whole range before `idx` is formed: with 12 indices in the list, 6 starting
        // at 6 pass and 6 starting at 7 do not.
        if (size_t(cmd.firstIndex) + cmd.indexCount > list.indices.size()) {
            m.WarnOnce(m.warnedIndices, "SdlBackend: a draw command reaches past the index list; skipped");
            ++_stats.skippedCommands;
            continue;
        }
        // Stays null for id 0, which makes SDL fill with the vertex colours alone.
        SDL_Texture* texture = nullptr;
        if (cmd.texture != 0) {
            const SdlTexture* t = m.textures.Find(cmd.texture);
            if (!t) {
                m.WarnOnce(m.warnedTexture, "SdlBackend: a draw command uses an unknown texture; skipped");
                ++_stats.skippedCommands;
                continue;
            }
            texture = t->texture;
        }
        // SDL rejects a whole batch for one bad index: keep only the drawable triangles.
        m.indices.clear();
        const uint32_t* idx = list.indices.data() + cmd.firstIndex;
        // One or two leftover indices are ignored: a count of 7 gives the triangles at 0 and 3.
        for (uint32_t i = 0; i + 2 < cmd.indexCount; i += 3) {
            const uint32_t a = idx[i], b = idx[i + 1], c = idx[i + 2];
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
                m.WarnOnce(m.warnedVertices, "SdlBackend: a triangle indexes past the vertex list; skipped");
                ++_stats.skippedTriangles;
                continue;
            }
            // Comes after the index check because it reads the vertices. These triangles are
            // counted but not logged.
            if (!Finite(list.vertices[a]) || !Finite(list.vertices[b]) || !Finite(list.vertices[c])) {
                ++_stats.skippedTriangles;
                continue;
            }
            m.indices.insert(m.indices.end(), {int(a), int(b), int(c)});
        }
        // Counts commands that passed the checks, even if no triangle is left or the clip is
        // empty.
        ++_stats.commands;
        if (m.indices.empty()) continue;

        if (cmd.clipped) {
            const SDL_Rect r{cmd.clip.x, cmd.clip.y, std::max(0, cmd.clip.width), std::max(0, cmd.clip.height)};
            // Skipping here leaves SDL's clip and `clipped` as they were, so the two still agree
            // for the next command.
            if (r.w == 0 || r.h == 0) continue;  // SDL reads an empty clip as "no clip"
            SDL_RenderSetClipRect(m.renderer, &r);
            clipped = true;
        } else if (clipped) {
            SDL_RenderSetClipRect(m.renderer, nullptr);
            clipped = false;
        }
        if (SDL_RenderGeometry(m.renderer, texture, m.vertices.data(), int(vertexCount), m.indices.data(),
                               int(m.indices.size())) != 0) {
            m.WarnOnce(m.warnedRefused, std::string("SdlBackend: the renderer refused a draw command: ") + SDL_GetError());
            ++_stats.skippedCommands;
            continue;
        }
        // Added only after SDL accepted the batch, so refused triangles are not counted.
        _stats.triangles += int(m.indices.size() / 3);
    }
    // Leaves no clip behind for the next Draw.
    if (clipped) SDL_RenderSetClipRect(m.renderer, nullptr);
}

void SdlBackend::EndFrame() { SDL_RenderPresent(_impl->renderer); }

// Measured in output pixels, the unit ReadPixels needs, whereas WindowSize uses SDL's window
// coordinates.
PixelSize SdlBackend::Size() const {
    PixelSize s;
    SDL_GetRendererOutputSize(_impl->renderer, &s.width, &s.height);
    return s;
}

PixelSize SdlBackend::WindowSize() const {
    PixelSize s;
    SDL_GetWindowSize(_impl->window, &s.width, &s.height);
    return s;
}

bool SdlBackend::ReadPixels(Bitmap& out) {
    const PixelSize s = Size();
    if (s.width <= 0 || s.height <= 0) return false;
    // Sized first, so that the buffer and stride match what SDL writes. If the read then fails,
    // `out` has already lost its former size.
    out.Resize(s.width, s.height);
    SDL_RenderSetClipRect(_impl->renderer, nullptr);
    if (SDL_RenderReadPixels(_impl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.Data(), int(out.Stride())) != 0) {
        Log::Error(std::string("SdlBackend: cannot read pixels: ") + SDL_GetError());
        return false;
    }
    // A window is opaque whatever its back buffer's alpha says.
    for (size_t i = 3; i < out.Pixels().size(); i += 4) out.Pixels()[i] = 255;
    return true;
}

uint32_t SdlBackend::WindowId() const { return SDL_GetWindowID(_impl->window); }

// The name stays null if the renderer info could not be read, as `info` starts zeroed.
std::string SdlBackend::RendererName() const { return _impl->info.name ? _impl->info.name : "unknown"; }

// Reports the renderer actually created, so it is false after the fallback to software.
bool SdlBackend::Accelerated() const { return (_impl->info.flags & SDL_RENDERER_ACCELERATED) != 0; }

bool SdlBackend::PremultipliedBlending() const { return _impl->premultiplied; }

void SdlBackend::SetScreenSaverAllowed(bool allowed) {
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void SdlBackend::SetTitle(const std::string& title) { SDL_SetWindowTitle(_impl->window, title.c_str()); }

void SdlBackend::SetWindowSize(int width, int height) {
    // Keeps both sides at least 1, as the constructor does.
    SDL_SetWindowSize(_impl->window, std::max(1, width), std::max(1, height));
}

bool SdlBackend::SetFullscreen(bool fullscreen) {
    // Desktop fullscreen covers the screen without changing the display mode; 0 returns to a
    // window.
    if (SDL_SetWindowFullscreen(_impl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) return true;
    Log::Warning(std::string("SdlBackend: cannot change fullscreen: ") + SDL_GetError());
    return false;
}

}  // namespace bs
