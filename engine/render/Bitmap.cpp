#include "engine/render/Bitmap.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace bs {
namespace {

// A decoded image above this many pixels is refused rather than allocated (a corrupt header can claim 2^31 x 2^31).
constexpr uint64_t MAX_PIXELS = uint64_t(1) << 26;
constexpr int MAX_SIDE = 1 << 15;

// An empty source leaves the naming to the caller, which knows the file.
BitmapResult Fail(const std::string& source, const std::string& reason) {
    return {Bitmap{}, source.empty() ? reason : source + ": " + reason};
}

}  // namespace

Bitmap::Bitmap(int width, int height, Rgba8 fill) {
    if (width < 0 || height < 0) throw std::invalid_argument("Bitmap: negative size");
    Resize(width, height);
    Fill(fill);
}

void Bitmap::Fill(Rgba8 c) {
    if (_pixels.empty()) return;
    // One pixel, then copies of what is already filled, doubling each time: a frame clear runs at memcpy speed.
    uint8_t* p = _pixels.data();
    const size_t total = _pixels.size();
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    for (size_t done = 4; done < total;) {
        const size_t n = std::min(done, total - done);
        std::memcpy(p + done, p, n);
        done += n;
    }
}

void Bitmap::Resize(int width, int height) {
    if (width < 0 || height < 0) throw std::invalid_argument("Bitmap: negative size");
    _width = width;
    _height = height;
    _pixels.resize(size_t(width) * size_t(height) * 4);
}

BitmapResult Bitmap::LoadPngFromMemory(std::span<const uint8_t> bytes, const std::string& source) {
    if (bytes.empty()) return Fail(source, "empty file");
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return Fail(source, "not a PNG file");

    // The simplified reader reports every libpng error through `message` instead of longjmp-ing through our frames.
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return Fail(source, std::string("corrupt PNG (") + png.message + ")");
    if (png.width == 0 || png.height == 0 || png.width > MAX_SIDE || png.height > MAX_SIDE ||
        uint64_t(png.width) * png.height > MAX_PIXELS) {
        png_image_free(&png);
        return Fail(source, "image too large (" + std::to_string(png.width) + "x" + std::to_string(png.height) + ")");
    }
    png.format = PNG_FORMAT_RGBA;
    BitmapResult result;
    result.image.Resize(int(png.width), int(png.height));
    if (!png_image_finish_read(&png, nullptr, result.image.Data(), 0, nullptr)) {
        std::string reason = png.message;
        png_image_free(&png);
        return Fail(source, "corrupt PNG (" + reason + ")");
    }
    return result;
}

BitmapResult Bitmap::LoadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, std::string("cannot open (") + std::strerror(errno) + ")");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail(path, "read error");
    return LoadPngFromMemory(bytes, path);
}

std::vector<uint8_t> Bitmap::EncodePng(std::string* error) const {
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return std::vector<uint8_t>{};
    };
    if (Empty()) return fail("cannot encode an empty image");

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(_width);
    png.height = png_uint_32(_height);
    png.format = PNG_FORMAT_RGBA;
    // First pass asks for the size, second pass writes.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, Data(), 0, nullptr))
        return fail(std::string("PNG encoding failed (") + png.message + ")");
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, Data(), 0, nullptr))
        return fail(std::string("PNG encoding failed (") + png.message + ")");
    out.resize(size);
    return out;
}

bool Bitmap::SavePng(const std::string& path, std::string* error) const {
    auto fail = [&](const std::string& reason) {
        if (error) *error = path + ": " + reason;
        return false;
    };
    std::string encodeError;
    std::vector<uint8_t> bytes = EncodePng(&encodeError);
    if (bytes.empty()) return fail(encodeError);

    // Unique per process and per call, so two saves of the same path never share a temporary.
    static std::atomic<unsigned> counter{0};
    const std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return fail(std::string("cannot create ") + temp + " (" + std::strerror(errno) + ")");
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    const int writeErrno = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(temp.c_str());
        return fail(std::string("write failed (") + std::strerror(writeErrno) + ")");
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return fail("cannot replace file (" + ec.message() + ")");
    }
    return true;
}

}  // namespace bs
