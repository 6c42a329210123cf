#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EnumRange.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Result.h"
#include "engine/core/SceneValue.h"

namespace bs {

// Vector shapes drawn without pixels.
enum class ShapeKind : int32_t { Rect = 0, Ellipse = 1, RoundedRect = 2 };
constexpr EnumRange FieldRange(ShapeKind) { return {0, 2}; }

// Pixels decoded from an image file: RGBA8, rows top to bottom.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// An image asset: shared and immutable once made. Either RGBA8 pixels (from a file or from code) or
// a procedural shape with a nominal pixel size and no pixels.
//
// File decoding is not done here: the render layer installs the PNG decoder once at start-up
// (SetPngDecoder), and Load reads the file and hands its bytes over.
class Sprite : public std::enable_shared_from_this<Sprite> {
public:
    // Decodes a PNG file's bytes; false with a reason when the bytes are not a usable image.
    using PngDecoder = std::function<bool(std::span<const uint8_t> bytes, DecodedImage& out, std::string& error)>;
    static void SetPngDecoder(PngDecoder decoder);
    static bool HasPngDecoder();
    // A run that draws only the frames it captures (headless) need not hold every picture's pixels:
    // with this on, a picture read from a file is checked by decoding it, keeps the file's bytes (a
    // small part of the pixels' size) and is decoded again the first time its pixels are asked for.
    static void SetDecodeWhenDrawn(bool later);

    // Reads and decodes an image file. assetPath is the name scene files use (relative to the assets
    // folder); filePath is where it is on disk. The same assetPath loaded again while the first
    // copy is alive returns that copy. An unreadable file is an I/O error, an undecodable one a format
    // error, a missing decoder an internal one.
    static Result<std::shared_ptr<const Sprite>> Read(const std::string& filePath, const std::string& assetPath);
    // As Read, with null and the reason in error on failure.
    static std::shared_ptr<const Sprite> Load(const std::string& filePath, const std::string& assetPath,
                                              std::string& error);
    // As above; a failure is logged (with the path) instead.
    static std::shared_ptr<const Sprite> Load(const std::string& filePath, const std::string& assetPath);

    // Pixels made by code. rgba must hold width * height * 4 bytes (throws std::invalid_argument).
    static std::shared_ptr<const Sprite> FromPixels(std::string assetPath, int width, int height,
                                                    std::vector<uint8_t> rgba);
    // A shape with a nominal size in pixels; cornerRadius (pixels) applies to RoundedRect.
    static std::shared_ptr<const Sprite> Shape(ShapeKind kind, int width = 100, int height = 100,
                                               float cornerRadius = 0);
    // "shape:ellipse", "shape:rect:64x32", "shape:roundedrect:200x80:16": the asset path a shape
    // sprite carries, so scene files can name one. Null when the text is not such a path.
    static std::shared_ptr<const Sprite> ParseShapePath(const std::string& path);
    static bool IsShapePath(const std::string& path);

    const std::string& AssetPath() const { return _assetPath; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    // Main thread (the renderer); decodes a picture kept as its file's bytes.
    const std::vector<uint8_t>& Pixels() const;
    // Whether the pixels wait, as the file's bytes, for their first use.
    bool PixelsEncoded() const { return !_encoded.empty(); }
    // A window's renderer, once it has uploaded the pixels to its texture, lets the CPU copy go (the
    // only reader of a sprite's pixels is the one renderer that draws it). Pixels() is empty after;
    // the size stays.
    void ReleasePixels() const;
    bool PixelsReleased() const { return _released; }
    bool IsShape() const { return _isShape; }
    ShapeKind Kind() const { return _shape; }
    float CornerRadius() const { return _cornerRadius; }
    // Unique for the process's lifetime (unlike the address), for texture caches.
    uint64_t Id() const { return _id; }

private:
    Sprite();
    std::string _assetPath;
    int _width = 0;
    int _height = 0;
    mutable std::vector<uint8_t> _pixels;
    mutable std::string _encoded;  // the PNG file, while the pixels wait for their first use
    mutable bool _released = false;
    bool _isShape = false;
    ShapeKind _shape = ShapeKind::Rect;
    float _cornerRadius = 0;
    uint64_t _id = 0;
};

// A sprite field in a scene file: an asset path, a shape path ("shape:ellipse", which names no file)
// or null.
template <>
struct FieldCodec<std::shared_ptr<const Sprite>> {
    static void Decode(const SceneValue& v, std::shared_ptr<const Sprite>& out, LoadContext& ctx) {
        if (v.IsString() && Sprite::IsShapePath(v.AsString())) {
            out = Sprite::ParseShapePath(v.AsString());
            if (!out)
                ThrowFieldError(v,
                                "expected a shape like \"shape:ellipse\", \"shape:rect:64x32\" or "
                                "\"shape:roundedrect:200x80:16\"");
            return;
        }
        if (v.IsNull()) {
            out.reset();
            return;
        }
        out = std::static_pointer_cast<const Sprite>(ctx.LoadAsset(typeid(Sprite), v));
    }
    static void Encode(SceneWriter& w, const std::shared_ptr<const Sprite>& v) {
        if (v)
            w.String(v->AssetPath());
        else
            w.Null();
    }
    static void Remap(std::shared_ptr<const Sprite>&, const RefRemap&) {}
};

}  // namespace bs
