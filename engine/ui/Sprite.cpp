/*
 * Creates sprites from image files, raw pixels or shape descriptions, and shares those read from
 * files through a cache keyed by asset path. A file read goes through Read, which tries the text
 * as a shape, then the cache, then decodes the bytes and hands them to FromPixels; both Load forms
 * only wrap it. One mutex guards the installed decoder and the cache, so SetPngDecoder has to run
 * before the first file read. Pixels are either kept decoded or kept as file bytes that Pixels()
 * decodes on first use.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

namespace bs {
namespace {

// Scenes may be read off the main thread, so the decoder and the cache are shared under a lock.
struct SpriteStore {
    std::mutex mutex;
    Sprite::PngDecoder decoder;
    // Weak entries: the cache never keeps a picture alive, so it lives only as long as somebody
    // holds it, and an expired entry is replaced by the next read.
    std::map<std::string, std::weak_ptr<const Sprite>> loaded;
};

SpriteStore& Store() {
    static SpriteStore s;
    return s;
}

// Starts at 1, so no sprite gets id 0; atomic because sprites may be constructed on several
// threads.
std::atomic<uint64_t> g_nextId{1};
std::atomic<bool> g_decodeWhenDrawn{false};

const char* ShapeName(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Rect:
            return "rect";
        case ShapeKind::Ellipse:
            return "ellipse";
        case ShapeKind::RoundedRect:
            return "roundedrect";
    }
    return "rect";
}

// Accepts only a whole positive decimal number: "64" passes, while "0", "-5", "12a" and a value
// too large for int fail. On failure out may already have been overwritten, as "12a" leaves 12 in
// it.
bool ParseInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out > 0;
}

}  // namespace

Sprite::Sprite() : _id(g_nextId++) {}

void Sprite::SetDecodeWhenDrawn(bool later) { g_decodeWhenDrawn = later; }

// Switches a picture from file bytes to pixels on the first call. The decoded size must match the
// one recorded at load, since Width() and Height() have already been given out.
const std::vector<uint8_t>& Sprite::Pixels() const {
    if (_encoded.empty()) return _pixels;
    PngDecoder decoder;
    {
        // The decoder is copied under the lock and called outside it, so a slow decode does not
        // hold up other loads.
        std::lock_guard lock(Store().mutex);
        decoder = Store().decoder;
    }
    DecodedImage image;
    std::string reason;
    if (decoder && decoder(AsBytes(_encoded), image, reason) && image.width == _width && image.height == _height &&
        image.rgba.size() == size_t(_width) * size_t(_height) * 4)
        _pixels = std::move(image.rgba);
    else
        Log::Error("Sprite '" + _assetPath + "': the picture decoded at load cannot be decoded again: " + reason);
    // Runs after a failure too: the bytes are dropped, so the error is logged once and later calls
    // return empty pixels without trying again. Swapping frees the memory, which clear() need not
    // do.
    std::string().swap(_encoded);
    return _pixels;
}

void Sprite::ReleasePixels() const {
    // Shapes and pictures still held as file bytes have nothing to free, so they are not marked as
    // released.
    if (_pixels.empty()) return;
    std::vector<uint8_t>().swap(_pixels);
    _released = true;
}

void Sprite::SetPngDecoder(PngDecoder decoder) {
    std::lock_guard lock(Store().mutex);
    Store().decoder = std::move(decoder);
}

bool Sprite::HasPngDecoder() {
    std::lock_guard lock(Store().mutex);
    return bool(Store().decoder);
}

Result<std::shared_ptr<const Sprite>> Sprite::Read(const std::string& filePath, const std::string& assetPath) {
    // A shape needs neither file nor decoder and bypasses the cache, so each read of a shape path
    // makes a new sprite with its own id.
    if (auto shape = ParseShapePath(assetPath)) return shape;
    PngDecoder decoder;
    {
        std::lock_guard lock(Store().mutex);
        auto it = Store().loaded.find(assetPath);
        if (it != Store().loaded.end())
            if (auto alive = it->second.lock()) return alive;
        decoder = Store().decoder;
    }
    if (!decoder)
        return Error::In(ErrorKind::Internal, "", "no image decoder is installed (the renderer sets one at start-up)");
    Result<std::string> bytes = ReadWholeFile(filePath);
    if (!bytes) return Error::In(ErrorKind::Io, "", "cannot open " + filePath);
    DecodedImage image;
    std::string reason;
    // Pictures only checked now are checked one at a time, so that no more than one is ever decoded.
    static std::mutex oneAtATime;
    // Left unlocked unless decoding is deferred, so ordinary loads can decode in parallel.
    std::unique_lock checking(oneAtATime, std::defer_lock);
    if (g_decodeWhenDrawn) checking.lock();
    if (!decoder(AsBytes(*bytes), image, reason))
        return Error::In(ErrorKind::Format, filePath, reason.empty() ? "not a readable image" : reason);
    // The sign checks come first because a negative size would turn huge as size_t. Checking here
    // also returns an error where FromPixels would throw.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * image.height * 4)
        return Error::In(ErrorKind::Internal, filePath, "the decoder returned an image of inconsistent size");
    auto sprite = FromPixels(assetPath, image.width, image.height, std::move(image.rgba));
    // Asks the lock, not the flag again, so a SetDecodeWhenDrawn call during the read cannot
    // change how it ends. The pixels are freed before unlocking, so the next decode starts only
    // once they are gone.
    if (checking.owns_lock()) {
        std::vector<uint8_t>().swap(sprite->_pixels);
        sprite->_encoded = std::move(*bytes);
        checking.unlock();
    }
    std::lock_guard lock(Store().mutex);
    // Another thread may have loaded it meanwhile: keep the first so both callers share one.
    auto& slot = Store().loaded[assetPath];
    if (auto alive = slot.lock()) return alive;
    slot = sprite;
    return sprite;
}

std::shared_ptr<const Sprite> Sprite::Load(const std::string& filePath, const std::string& assetPath,
                                           std::string& error) {
    Result<std::shared_ptr<const Sprite>> sprite = Read(filePath, assetPath);
    if (sprite) return *sprite;
    // error is written only on failure; after a success it keeps whatever the caller had in it.
    error = sprite.error().message;
    return nullptr;
}

std::shared_ptr<const Sprite> Sprite::Load(const std::string& filePath, const std::string& assetPath) {
    std::string error;
    auto sprite = Load(filePath, assetPath, error);
    if (!sprite) Log::Error("Sprite '" + assetPath + "': " + error);
    return sprite;
}

std::shared_ptr<const Sprite> Sprite::FromPixels(std::string assetPath, int width, int height,
                                                 std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        throw std::invalid_argument("Sprite::FromPixels: " + std::to_string(rgba.size()) + " bytes for " +
                                    std::to_string(width) + "x" + std::to_string(height) + " RGBA pixels");
    // The constructor is private, which std::make_shared could not call.
    std::shared_ptr<Sprite> s(new Sprite());
    s->_assetPath = std::move(assetPath);
    s->_width = width;
    s->_height = height;
    s->_pixels = std::move(rgba);
    return s;
}

std::shared_ptr<const Sprite> Sprite::Shape(ShapeKind kind, int width, int height, float cornerRadius) {
    std::shared_ptr<Sprite> s(new Sprite());
    s->_isShape = true;
    s->_shape = kind;
    // Sizes are raised to at least 1 before the path is built, so an ellipse of 0 by 50 becomes
    // "shape:ellipse:1x50".
    s->_width = std::max(1, width);
    s->_height = std::max(1, height);
    s->_cornerRadius = kind == ShapeKind::RoundedRect ? std::max(0.0f, cornerRadius) : 0.0f;
    s->_assetPath =
        std::string("shape:") + ShapeName(kind) + ":" + std::to_string(s->_width) + "x" + std::to_string(s->_height);
    if (kind == ShapeKind::RoundedRect) s->_assetPath += ":" + std::to_string(int(std::lround(s->_cornerRadius)));
    return s;
}

bool Sprite::IsShapePath(const std::string& path) { return path.rfind("shape:", 0) == 0; }

// Splits what follows the prefix at each colon: "shape:roundedrect:200x80:16" gives "roundedrect",
// "200x80" and "16". The parts are views into path, so nothing is copied.
std::shared_ptr<const Sprite> Sprite::ParseShapePath(const std::string& path) {
    if (!IsShapePath(path)) return nullptr;
    std::vector<std::string_view> parts;
    std::string_view rest(path);
    rest.remove_prefix(6);
    while (true) {
        size_t colon = rest.find(':');
        parts.push_back(rest.substr(0, colon));
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    if (parts.size() > 3) return nullptr;
    ShapeKind kind;
    if (parts[0] == "rect")
        kind = ShapeKind::Rect;
    else if (parts[0] == "ellipse")
        kind = ShapeKind::Ellipse;
    else if (parts[0] == "roundedrect")
        kind = ShapeKind::RoundedRect;
    else
        return nullptr;
    // Used when the path gives no size or radius, so "shape:ellipse" is 100 by 100.
    int w = 100, h = 100, radius = 0;
    if (parts.size() > 1) {
        size_t x = parts[1].find('x');
        // Splits at the first 'x'; "64x32x8" is refused because ParseInt must consume all of
        // "32x8".
        if (x == std::string_view::npos || !ParseInt(parts[1].substr(0, x), w) || !ParseInt(parts[1].substr(x + 1), h))
            return nullptr;
    }
    // Only a rounded rectangle may carry a third part, so "shape:rect:64x32:8" yields null.
    if (parts.size() > 2 && (kind != ShapeKind::RoundedRect || !ParseInt(parts[2], radius))) return nullptr;
    return Shape(kind, w, h, float(radius));
}

}  // namespace bs
