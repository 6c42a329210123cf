#include "engine/render/Bitmap.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "engine/io/AtomicFile.h"

namespace bs {
namespace {

// A decoded image above this many pixels is refused rather than allocated (a corrupt header can claim 2^31 x 2^31).
constexpr uint64_t MAX_PIXELS = uint64_t(1) << 26;
// Limits each side on top of the pixel count: 40000x1 is refused although it has few pixels, while
// 32768x2048 is exactly 2^26 pixels and passes.
constexpr int MAX_SIDE = 1 << 15;

// An empty source leaves the naming to the caller, which knows the file.
BitmapResult Fail(const std::string& source, const std::string& reason, ErrorKind kind = ErrorKind::Format) {
    return Error::In(kind, source, reason);
}

// libpng allocates a chunk's declared length before reading it (a length past its limits is only a warning
// when reading), so a 100-byte file could ask for 2 GiB. Every chunk before the image data must fit in the
// bytes we hold; the image data itself is read in pieces. Returns what is wrong, or nothing.
std::string ChunkPastTheEnd(std::span<const uint8_t> bytes) {
    for (size_t at = 8; bytes.size() - at >= 8;) {
        const uint8_t* p = bytes.data() + at;
        uint32_t length = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        if (std::memcmp(p + 4, "IDAT", 4) == 0) return {};
        if (uint64_t(length) + 12 > bytes.size() - at) {
            auto letter = [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
            bool letters = std::all_of(p + 4, p + 8, letter);
            std::string chunk = letters ? "chunk '" + std::string(p + 4, p + 8) + "'" : "a chunk";
            return chunk + " claims " + std::to_string(length) + " bytes, more than the file holds";
        }
        at += size_t(length) + 12;
    }
    return {};  // cut before the image data: libpng says so
}

// libpng's writer reports errors by longjmp: plain data only between setjmp and the end of Write.
struct PngSink {
    std::vector<uint8_t>* out;
    char message[128];
};

void SinkWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + size);
}
// Empty, but still handed to libpng: given a null flush, libpng may use its default one, which
// treats the io pointer as a FILE*.
void SinkFlush(png_structp) {}
// Must not return, as libpng cannot continue after an error. The text is copied first, cut to 127
// characters, so EncodePng can report it after the jump.
[[noreturn]] void SinkError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}
void SinkWarning(png_structp, png_const_charp) {}

bool WriteRgbaPng(PngSink& sink, png_uint_32 width, png_uint_32 height, png_bytepp rows, bool smallest) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, SinkError, SinkWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // SinkError's jump lands here with a nonzero value, so a failure in any libpng call below ends
    // in this one cleanup. Neither png nor info is assigned after setjmp, which keeps their values
    // defined after the jump.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &sink, SinkWrite, SinkFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (smallest) {
        png_set_compression_level(png, 9);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    }
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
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
    // n never exceeds `done`, so source and target do not overlap. Five pixels (20 bytes) take
    // copies of 4, 8 and finally 4 bytes.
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
    // Widened before multiplying: 30000 x 30000 x 4 is 3.6 billion, more than a 32-bit int holds.
    _pixels.resize(size_t(width) * size_t(height) * 4);
}

BitmapResult Bitmap::LoadPngFromMemory(std::span<const uint8_t> bytes, const std::string& source) {
    if (bytes.empty()) return Fail(source, "empty file");
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return Fail(source, "not a PNG file");

    if (std::string broken = ChunkPastTheEnd(bytes); !broken.empty())
        return Fail(source, "corrupt PNG (" + broken + ")");

    // The simplified reader reports every libpng error through `message` instead of longjmp-ing through our frames.
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return Fail(source, std::string("corrupt PNG (") + png.message + ")");
    if (png.width == 0 || png.height == 0 || png.width > MAX_SIDE || png.height > MAX_SIDE ||
        uint64_t(png.width) * png.height > MAX_PIXELS) {
        png_image_free(&png);
        return Fail(source, "image too large (" + std::to_string(png.width) + "x" + std::to_string(png.height) + ")",
                    png.width == 0 || png.height == 0 ? ErrorKind::Format : ErrorKind::Unsupported);
    }
    png.format = PNG_FORMAT_RGBA;
    Bitmap image;
    image.Resize(int(png.width), int(png.height));
    if (!png_image_finish_read(&png, nullptr, image.Data(), 0, nullptr)) {
        std::string reason = png.message;
        png_image_free(&png);
        return Fail(source, "corrupt PNG (" + reason + ")");
    }
    return image;
}

BitmapResult Bitmap::LoadPng(const std::string& path) {
    Result<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return std::move(bytes).error();
    return LoadPngFromMemory(AsBytes(*bytes), path);
}

std::vector<uint8_t> Bitmap::EncodePng(std::string* error, PngCompression level) const {
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return std::vector<uint8_t>{};
    };
    if (Empty()) return fail("cannot encode an empty image");
    std::vector<png_bytep> rows(static_cast<size_t>(_height));
    // libpng takes non-const row pointers, but writing only reads the rows, so this const method
    // leaves the pixels unchanged.
    for (int y = 0; y < _height; ++y) rows[size_t(y)] = const_cast<png_bytep>(Data() + size_t(y) * Stride());
    std::vector<uint8_t> out;
    // A starting guess of a quarter of the raw size plus 1 KB: 100x100 reserves 11024 bytes. The
    // vector still grows when the result is larger.
    out.reserve(Stride() * size_t(_height) / 4 + 1024);
    // `rows` and `out` live in this frame, not in WriteRgbaPng, so the jump on error skips neither
    // destructor.
    PngSink sink{&out, {}};
    if (!WriteRgbaPng(sink, png_uint_32(_width), png_uint_32(_height), rows.data(), level == PngCompression::Smallest))
        return fail(std::string("PNG encoding failed (") + sink.message + ")");
    return out;
}

bool Bitmap::SavePng(const std::string& path, std::string* error, PngCompression level) const {
    std::string reason;
    std::vector<uint8_t> bytes = EncodePng(&reason, level);
    if (bytes.empty()) {
        if (error) *error = path + ": " + reason;
        return false;
    }
    if (AtomicFile::Write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &reason))
        return true;
    if (error) *error = reason;  // AtomicFile names the file
    return false;
}

}  // namespace bs
