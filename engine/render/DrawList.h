#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace bs {

// A texture known to the renderer; 0 means "no texture" (flat colour).
using TextureId = uint32_t;

struct DrawVertex {
    Vector2 position;  // window pixels, origin top-left, y down
    Color color;       // multiplied with the texture
    Vector2 uv;        // 0..1
};

// A scissor rectangle in window pixels (top-left origin); pixels outside it are left untouched.
struct ClipRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const ClipRect&) const = default;
};

// One batch of indexed triangles sharing a texture, drawn in list order.
struct DrawCommand {
    TextureId texture = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clipped = false;  // when set, only pixels inside `clip` are drawn
    ClipRect clip{};
};

// What a frame draws, in back-to-front order. Reused frame to frame (Clear keeps capacity).
class DrawList {
public:
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        _clipped = false;
        _clip = {};
    }
    // Starts a new command unless the last one already uses this texture (and the current clip).
    void SetTexture(TextureId texture) {
        if (commands.empty() || commands.back().texture != texture || !SameClip(commands.back()))
            StartCommand(texture);
    }
    // Clips what follows to `clip` (a scroll view's viewport, say) until ClearClip.
    void SetClip(const ClipRect& clip) {
        if (_clipped && _clip == clip) return;
        _clipped = true;
        _clip = clip;
        if (!commands.empty()) StartCommand(commands.back().texture);
    }
    void ClearClip() {
        if (!_clipped) return;
        _clipped = false;
        _clip = {};
        if (!commands.empty()) StartCommand(commands.back().texture);
    }
    uint32_t AddVertex(const DrawVertex& v) {
        vertices.push_back(v);
        return uint32_t(vertices.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        if (commands.empty()) SetTexture(0);
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
        commands.back().indexCount += 3;
    }
    // A quad from four corners in order (a, b, c, d around the edge).
    void AddQuad(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const DrawVertex& d) {
        uint32_t i0 = AddVertex(a), i1 = AddVertex(b), i2 = AddVertex(c), i3 = AddVertex(d);
        AddTriangle(i0, i1, i2);
        AddTriangle(i0, i2, i3);
    }

    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand> commands;

private:
    bool SameClip(const DrawCommand& c) const { return c.clipped == _clipped && (!_clipped || c.clip == _clip); }
    // An empty last command is reused rather than left behind.
    void StartCommand(TextureId texture) {
        if (commands.empty() || commands.back().indexCount != 0)
            commands.push_back({texture, uint32_t(indices.size()), 0, _clipped, _clip});
        else
            commands.back() = {texture, uint32_t(indices.size()), 0, _clipped, _clip};
    }

    bool _clipped = false;
    ClipRect _clip{};
};

}  // namespace bs
