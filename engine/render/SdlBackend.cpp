#include "engine/render/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Coverage.h"
#include "engine/render/PixelMath.h"
#include "engine/render/TextureTable.h"

namespace bs {
namespace {

struct SdlTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool opaque = false;   // no texel lets anything behind it through: drawn without blending at full alpha
    uint32_t version = 0;  // counts UpdateTexture calls, so a cached picture that used it knows it is stale
    // Texture coordinates outside this box sample transparent texels only (filtering included).
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Fills in whether the image is opaque and the box its visible texels (and their filtered edge) lie in.
void Examine(SdlTexture& t, const uint8_t* rgba) {
    t.opaque = true;
    int x0 = t.width, y0 = t.height, x1 = -1, y1 = -1;
    for (int y = 0; y < t.height; ++y) {
        const uint8_t* row = rgba + size_t(y) * size_t(t.width) * 4;
        for (int x = 0; x < t.width; ++x) {
            const uint8_t a = row[size_t(x) * 4 + 3];
            if (a != 255) t.opaque = false;
            if (a == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) {  // wholly transparent
        t.u0 = t.v0 = t.u1 = t.v1 = -1;
        return;
    }
    // A sample reaches one texel either way of where it falls.
    t.u0 = float(x0 - 1) / float(t.width), t.u1 = float(x1 + 2) / float(t.width);
    t.v0 = float(y0 - 1) / float(t.height), t.v1 = float(y1 + 2) / float(t.height);
}

// One run of triangles of a command that share a texture, a clip and whether they blend.
struct Run {
    SDL_Texture* texture = nullptr;
    uint32_t first = 0, count = 0;  // into Impl::indices
    bool opaque = false;
    bool clipped = false;
    SDL_Rect clip{};
};

// What a command drew: where its runs are and a hash of everything that decides its pixels.
struct Prepared {
    uint32_t firstRun = 0, runCount = 0;
    uint64_t hash = 0;
    double pixels = 0;
    // The bounds in the window of where it can change a pixel (none, unless shows).
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool shows = false;
    bool inBackdrop = false;
};

// One command of the backdrop's picture: which, and what it drew.
struct BackdropEntry {
    uint32_t command = 0;
    uint64_t hash = 0;
    constexpr bool operator==(const BackdropEntry&) const = default;
};

// The pixels whose centres a span can reach (a rasteriser fills a pixel when its centre is inside),
// edges included, with a little to spare for rounding.
struct PixelSpan {
    int first, last;
};
PixelSpan Span(float lo, float hi) {
    constexpr float SPARE = 1.0f / 64;
    return {int(std::ceil(lo - 0.5f - SPARE)), int(std::floor(hi - 0.5f + SPARE))};
}
bool Meet(PixelSpan a, PixelSpan b) { return a.first <= b.last && b.first <= a.last; }

// Whether two commands can change a pixel in common.
bool Overlap(const Prepared& a, const Prepared& b) {
    return a.shows && b.shows && Meet(Span(a.x0, a.x1), Span(b.x0, b.x1)) && Meet(Span(a.y0, a.y1), Span(b.y0, b.y1));
}

// A 64-bit hash over words (FNV-style mixing with a multiply): the same draw hashes the same, frame to frame.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Add(uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 1099511628211ull;
    }
    void AddBytes(const void* data, size_t bytes) {
        const auto* p = static_cast<const uint8_t*>(data);
        size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            Add(w);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p + i, bytes - i);
        Add(tail ^ bytes);
    }
};

// Clamps to 0..1 and rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. NaN fails the first
// comparison and becomes 0, so it never reaches the integer conversion.
uint8_t Byte(float v) { return uint8_t(v > 0 ? (v < 1 ? v * 255.0f + 0.5f : 255.0f) : 0.0f); }

bool Finite(const DrawVertex& v) { return std::isfinite(v.position.x) && std::isfinite(v.position.y); }

}  // namespace

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_RendererInfo info{};
    bool premultiplied = false;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    TextureTable<SdlTexture> textures;
    // Reused every frame so that drawing does not allocate once the buffers have grown.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<uint8_t> upload;
    std::vector<Run> runs;
    std::vector<Prepared> prepared;
    bool videoStarted = false;
    bool reduceOverdraw = true;

    // The backdrop: the leading commands that drew the same as last frame, kept as one picture of the
    // window (over the clear colour) and put back with one unblended copy while they stay the same.
    std::vector<uint64_t> lastHashes;            // every command's hash, last frame
    std::vector<BackdropEntry> backdropEntries;  // what the picture holds
    std::vector<BackdropEntry> candidate, lastCandidate;
    std::vector<uint32_t> dynamic;  // scratch: commands drawn over the picture so far
    SDL_Texture* backdrop = nullptr;
    int backdropWidth = 0, backdropHeight = 0;
    bool backdropUnsupported = false;
    uint32_t clearColor = 0;
    uint32_t backdropClear = 0;
    bool warnedTexture = false, warnedIndices = false, warnedVertices = false, warnedRefused = false;

    ~Impl() {
        if (backdrop) SDL_DestroyTexture(backdrop);
        textures.ForEach([](SdlTexture& t) { SDL_DestroyTexture(t.texture); });
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void DrawPrepared(const Prepared& prep, RenderStats& stats);
    // Marks the commands the backdrop's picture stands in for (inBackdrop) and copies the picture in.
    void DrawBackdrop(PixelSize size, RenderStats& stats);
    bool RedrawBackdrop(PixelSize size, RenderStats& stats);
    void SelectBackdrop();
    bool StillHolds(const std::vector<BackdropEntry>& entries);
    double Pixels(const std::vector<BackdropEntry>& entries) const;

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
    if (!options.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, options.videoDriver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw RenderError(std::string("SdlBackend: no video: ") + SDL_GetError());
    Impl& m = *_impl;
    m.videoStarted = true;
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
    if (!m.renderer) {
        if (!options.forceSoftware)
            Log::Info(std::string("SdlBackend: no accelerated renderer (") + SDL_GetError() + "); using software");
        m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!m.renderer) throw RenderError(std::string("SdlBackend: cannot create a renderer: ") + SDL_GetError());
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

TextureId SdlBackend::CreateTextureFromPixels(int width, int height, std::span<const uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        Log::Error("SdlBackend: " + std::to_string(rgba.size()) + " bytes are not a " + std::to_string(width) + "x" +
                   std::to_string(height) + " RGBA image");
        return 0;
    }
    SDL_Texture* t = _impl->MakeTexture(width, height, rgba.data());
    if (!t) return 0;
    SdlTexture entry{t, width, height};
    Examine(entry, rgba.data());
    const TextureId id = _impl->textures.Add(entry);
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
    ++t->version;
    if (!image.Empty() && image.Width() == t->width && image.Height() == t->height) {
        Examine(*t, image.Data());
        if (SDL_UpdateTexture(t->texture, nullptr, _impl->Pixels(image), int(image.Stride())) == 0) return true;
        Log::Error(std::string("SdlBackend: cannot upload texture: ") + SDL_GetError());
        return false;
    }
    SDL_Texture* replacement = _impl->MakeTexture(image);  // a new size needs a new texture, same id
    if (!replacement) return false;
    SDL_DestroyTexture(t->texture);
    const uint32_t version = t->version;
    *t = {replacement, image.Width(), image.Height()};
    t->version = version;
    Examine(*t, image.Data());
    return true;
}

void SdlBackend::DestroyTexture(TextureId id) {
    SdlTexture removed;
    if (_impl->textures.Remove(id, removed)) SDL_DestroyTexture(removed.texture);
}

int SdlBackend::TextureCount() const { return _impl->textures.Count(); }

void SdlBackend::BeginFrame(Color clear) {
    _stats = {};
    Impl& m = *_impl;
    SDL_RenderSetClipRect(m.renderer, nullptr);
    const uint8_t r = Byte(clear.r), g = Byte(clear.g), b = Byte(clear.b), a = Byte(clear.a);
    m.clearColor = uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
    SDL_SetRenderDrawColor(m.renderer, r, g, b, a);
    SDL_RenderClear(m.renderer);
}

void SdlBackend::SetReduceOverdraw(bool on) { _impl->reduceOverdraw = on; }

bool SdlBackend::ReduceOverdraw() const { return _impl->reduceOverdraw; }

void SdlBackend::Draw(const DrawList& list) {
    Impl& m = *_impl;
    const size_t vertexCount = list.vertices.size();
    m.vertices.resize(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        const DrawVertex& v = list.vertices[i];
        const float a = v.color.a > 0 ? (v.color.a < 1 ? v.color.a : 1) : 0;
        const float k = m.premultiplied ? a : 1.0f;
        m.vertices[i] = {{v.position.x, v.position.y},
                         {Byte(v.color.r * k), Byte(v.color.g * k), Byte(v.color.b * k), Byte(a)},
                         {v.uv.x, v.uv.y}};
    }
    const PixelSize size = Size();
    const PixelBox window{0, 0, size.width, size.height};

    // First every command is checked and split into runs, so that what stayed the same since the last
    // frame is known before anything is drawn.
    m.indices.clear();
    m.runs.clear();
    m.prepared.clear();
    for (const DrawCommand& cmd : list.commands) {
        Prepared prep;
        prep.firstRun = uint32_t(m.runs.size());
        Hasher hash;
        hash.Add(cmd.texture);
        if (cmd.indexCount == 0) {
            m.prepared.push_back(prep);
            continue;
        }
        if (size_t(cmd.firstIndex) + cmd.indexCount > list.indices.size()) {
            m.WarnOnce(m.warnedIndices, "SdlBackend: a draw command reaches past the index list; skipped");
            ++_stats.skippedCommands;
            m.prepared.push_back(prep);
            continue;
        }
        SDL_Texture* texture = nullptr;
        bool opaqueTexture = true;
        const SdlTexture* known = nullptr;
        if (cmd.texture != 0) {
            const SdlTexture* t = m.textures.Find(cmd.texture);
            if (!t) {
                m.WarnOnce(m.warnedTexture, "SdlBackend: a draw command uses an unknown texture; skipped");
                ++_stats.skippedCommands;
                m.prepared.push_back(prep);
                continue;
            }
            texture = t->texture;
            opaqueTexture = t->opaque;
            known = t;
            hash.Add(t->version);
        }
        ++_stats.commands;
        SDL_Rect clip{};
        PixelBox box = window;
        if (cmd.clipped) {
            clip = {cmd.clip.x, cmd.clip.y, std::max(0, cmd.clip.width), std::max(0, cmd.clip.height)};
            if (clip.w == 0 || clip.h == 0) {  // SDL reads an empty clip as "no clip": nothing shows
                m.prepared.push_back(prep);
                continue;
            }
            box.x0 = std::max(box.x0, clip.x);
            box.y0 = std::max(box.y0, clip.y);
            box.x1 = int(std::min<int64_t>(box.x1, int64_t(clip.x) + clip.w));
            box.y1 = int(std::min<int64_t>(box.y1, int64_t(clip.y) + clip.h));
            hash.Add(uint64_t(uint32_t(clip.x)) << 32 | uint32_t(clip.y));
            hash.Add(uint64_t(uint32_t(clip.w)) << 32 | uint32_t(clip.h));
        }
        // SDL rejects a whole batch for one bad index: keep only the drawable triangles.
        const uint32_t* idx = list.indices.data() + cmd.firstIndex;
        for (uint32_t i = 0; i + 2 < cmd.indexCount; i += 3) {
            const uint32_t a = idx[i], b = idx[i + 1], c = idx[i + 2];
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
                m.WarnOnce(m.warnedVertices, "SdlBackend: a triangle indexes past the vertex list; skipped");
                ++_stats.skippedTriangles;
                continue;
            }
            if (!Finite(list.vertices[a]) || !Finite(list.vertices[b]) || !Finite(list.vertices[c])) {
                ++_stats.skippedTriangles;
                continue;
            }
            // Full alpha on an opaque texture (or none) covers what is behind it: no need to blend.
            const bool opaque = m.reduceOverdraw && opaqueTexture && m.vertices[a].color.a == 255 &&
                                m.vertices[b].color.a == 255 && m.vertices[c].color.a == 255;
            if (m.runs.size() == prep.firstRun || m.runs.back().opaque != opaque)
                m.runs.push_back({texture, uint32_t(m.indices.size()), 0, opaque, cmd.clipped, clip});
            m.indices.insert(m.indices.end(), {int(a), int(b), int(c)});
            m.runs.back().count += 3;
            for (uint32_t v : {a, b, c}) hash.AddBytes(&m.vertices[v], sizeof(SDL_Vertex));
            const Vector2 pa = list.vertices[a].position, pb = list.vertices[b].position,
                          pc = list.vertices[c].position;
            const double area = TriangleAreaInBox(pa, pb, pc, box);
            ++_stats.triangles;
            if (area <= 0 && m.reduceOverdraw) {
                // Wholly outside the window or its clip (or of no area): it would fill nothing.
                ++_stats.culledTriangles;
                m.indices.resize(m.indices.size() - 3);
                m.runs.back().count -= 3;
                if (m.runs.back().count == 0) m.runs.pop_back();
                continue;
            }
            // Where it can change a pixel: its corners' bounds, or less where its texture is transparent.
            Bounds bounds{std::min({pa.x, pb.x, pc.x}), std::min({pa.y, pb.y, pc.y}), std::max({pa.x, pb.x, pc.x}),
                          std::max({pa.y, pb.y, pc.y})};
            const bool shows = !known || (known->u0 <= 0 && known->v0 <= 0 && known->u1 >= 1 && known->v1 >= 1) ||
                               TexturedBounds(list.vertices[a], list.vertices[b], list.vertices[c], known->u0,
                                              known->v0, known->u1, known->v1, bounds);
            prep.pixels += area;
            if (!shows) continue;
            if (!prep.shows) prep.x0 = bounds.x0, prep.y0 = bounds.y0, prep.x1 = bounds.x1, prep.y1 = bounds.y1;
            prep.shows = true;
            prep.x0 = std::min(prep.x0, bounds.x0), prep.x1 = std::max(prep.x1, bounds.x1);
            prep.y0 = std::min(prep.y0, bounds.y0), prep.y1 = std::max(prep.y1, bounds.y1);
        }
        prep.runCount = uint32_t(m.runs.size()) - prep.firstRun;
        prep.hash = hash.h;
        m.prepared.push_back(prep);
    }

    m.DrawBackdrop(size, _stats);
    for (const Prepared& prep : m.prepared)
        if (!prep.inBackdrop) m.DrawPrepared(prep, _stats);
    if (m.reduceOverdraw) {
        m.lastHashes.resize(m.prepared.size());
        for (size_t i = 0; i < m.prepared.size(); ++i) m.lastHashes[i] = m.prepared[i].hash;
    }
    SDL_RenderSetClipRect(m.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m.renderer, m.blend);
}

void SdlBackend::Impl::DrawPrepared(const Prepared& prep, RenderStats& _stats) {
    Impl& m = *this;
    for (uint32_t r = prep.firstRun; r < prep.firstRun + prep.runCount; ++r) {
        const Run& run = m.runs[r];
        if (run.clipped)
            SDL_RenderSetClipRect(m.renderer, &run.clip);
        else
            SDL_RenderSetClipRect(m.renderer, nullptr);
        const SDL_BlendMode mode = run.opaque ? SDL_BLENDMODE_NONE : m.blend;
        if (run.texture)
            SDL_SetTextureBlendMode(run.texture, mode);
        else
            SDL_SetRenderDrawBlendMode(m.renderer, mode);
        if (SDL_RenderGeometry(m.renderer, run.texture, m.vertices.data(), int(m.vertices.size()),
                               m.indices.data() + run.first, int(run.count)) != 0) {
            m.WarnOnce(m.warnedRefused,
                       std::string("SdlBackend: the renderer refused a draw command: ") + SDL_GetError());
            ++_stats.skippedCommands;
            _stats.triangles -= int(run.count / 3);
            continue;
        }
        if (run.opaque) _stats.opaqueTriangles += int(run.count / 3);
    }
    _stats.pixelsFilled += prep.pixels;
}

// The backdrop: every command that drew exactly as last frame and lies under nothing that changed
// (the scenery, the stage's platforms, the carousel's strip). Drawn once into a picture of the window
// over the clear colour, it is copied back unblended each frame while it holds; what changed is then
// drawn over it in order. A picture that no longer holds is drawn afresh once the new selection has
// held for two frames, so that a layer that moves every other frame does not redraw it every frame.
void SdlBackend::Impl::SelectBackdrop() {
    Impl& m = *this;
    m.candidate.clear();
    m.dynamic.clear();
    for (uint32_t i = 0; i < m.prepared.size(); ++i) {
        const Prepared& p = m.prepared[i];
        if (p.pixels <= 0) continue;
        const bool unchanged = i < m.lastHashes.size() && m.lastHashes[i] == p.hash;
        bool under = false;
        for (uint32_t d : m.dynamic) under = under || Overlap(m.prepared[d], p);
        if (unchanged && !under)
            m.candidate.push_back({i, p.hash});
        else
            m.dynamic.push_back(i);
    }
}

// Whether the picture of `entries` still stands for them: each drew the same, and none lies over
// anything drawn after the picture that came before it in the list.
bool SdlBackend::Impl::StillHolds(const std::vector<BackdropEntry>& entries) {
    Impl& m = *this;
    if (entries.empty()) return false;
    m.dynamic.clear();
    size_t next = 0;
    for (uint32_t i = 0; i < m.prepared.size(); ++i) {
        const Prepared& p = m.prepared[i];
        if (next < entries.size() && entries[next].command == i) {
            if (entries[next].hash != p.hash) return false;
            for (uint32_t d : m.dynamic)
                if (Overlap(m.prepared[d], p)) return false;
            ++next;
        } else if (p.pixels > 0) {
            m.dynamic.push_back(i);
        }
    }
    return next == entries.size();
}

double SdlBackend::Impl::Pixels(const std::vector<BackdropEntry>& entries) const {
    double pixels = 0;
    for (const BackdropEntry& e : entries) pixels += prepared[e.command].pixels;
    return pixels;
}

void SdlBackend::Impl::DrawBackdrop(PixelSize size, RenderStats& _stats) {
    Impl& m = *this;
    if (!m.reduceOverdraw || m.backdropUnsupported || size.width <= 0 || size.height <= 0) return;
    const double windowPixels = double(size.width) * size.height;
    const bool sameWindow = m.backdrop && m.backdropWidth == size.width && m.backdropHeight == size.height &&
                            m.backdropClear == m.clearColor;
    bool holds = sameWindow && StillHolds(m.backdropEntries);
    SelectBackdrop();
    // Worth a picture only when it saves more pixels than its copy fills.
    const double candidatePixels = Pixels(m.candidate);
    if (m.candidate == m.lastCandidate && candidatePixels > windowPixels &&
        (!holds || (m.candidate != m.backdropEntries && candidatePixels > Pixels(m.backdropEntries)))) {
        holds = RedrawBackdrop(size, _stats);
    }
    m.lastCandidate.swap(m.candidate);
    if (!holds) return;
    SDL_RenderSetClipRect(m.renderer, nullptr);
    SDL_SetTextureBlendMode(m.backdrop, SDL_BLENDMODE_NONE);
    if (SDL_RenderCopy(m.renderer, m.backdrop, nullptr, nullptr) != 0) {
        m.backdropEntries.clear();
        return;
    }
    for (const BackdropEntry& e : m.backdropEntries) m.prepared[e.command].inBackdrop = true;
    _stats.pixelsFilled += windowPixels;
    _stats.cachedCommands += int(m.backdropEntries.size());
}

bool SdlBackend::Impl::RedrawBackdrop(PixelSize size, RenderStats& _stats) {
    Impl& m = *this;
    m.backdropEntries.clear();
    if (!m.backdrop || m.backdropWidth != size.width || m.backdropHeight != size.height) {
        if (m.backdrop) SDL_DestroyTexture(m.backdrop);
        m.backdrop =
            SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, size.width, size.height);
        m.backdropWidth = size.width;
        m.backdropHeight = size.height;
        if (!m.backdrop) {
            // Some renderers draw into nothing but the window: they draw every layer every frame.
            Log::Info(std::string("SdlBackend: no picture of the backdrop (") + SDL_GetError() +
                      "); drawing every layer");
            m.backdropUnsupported = true;
            return false;
        }
        SDL_SetTextureScaleMode(m.backdrop, SDL_ScaleModeNearest);
    }
    if (SDL_SetRenderTarget(m.renderer, m.backdrop) != 0) {
        Log::Info(std::string("SdlBackend: cannot draw the backdrop's picture (") + SDL_GetError() +
                  "); drawing every layer");
        m.backdropUnsupported = true;
        return false;
    }
    SDL_RenderSetClipRect(m.renderer, nullptr);
    SDL_SetRenderDrawColor(m.renderer, uint8_t(m.clearColor >> 24), uint8_t(m.clearColor >> 16),
                           uint8_t(m.clearColor >> 8), uint8_t(m.clearColor));
    SDL_RenderClear(m.renderer);
    // Drawn here, they are not drawn to the window: the stats count them once, as filled here.
    for (const BackdropEntry& e : m.candidate) DrawPrepared(m.prepared[e.command], _stats);
    SDL_RenderSetClipRect(m.renderer, nullptr);
    SDL_SetRenderTarget(m.renderer, nullptr);
    m.backdropClear = m.clearColor;
    m.backdropEntries = m.candidate;
    ++_stats.backdropRedraws;
    return true;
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
