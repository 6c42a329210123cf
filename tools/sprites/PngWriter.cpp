#include <png.h>

#include <cstdio>
#include <stdexcept>

#include "tools/sprites/Canvas.h"

namespace bs::sprites {

namespace {

// Plain data only in here: libpng reports errors with longjmp, which must not skip C++ destructors.
bool WriteRgba(FILE* file, png_uint_32 width, png_uint_32 height, png_bytepp rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void WritePng(const std::filesystem::path& path, const Canvas& canvas) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    auto rgba = canvas.ToRgba8();
    std::vector<png_bytep> rows(size_t(canvas.Height()));
    for (int y = 0; y < canvas.Height(); ++y) rows[size_t(y)] = rgba.data() + size_t(y) * size_t(canvas.Width()) * 4;
    FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file) throw std::runtime_error(path.string() + ": cannot open for writing");
    bool ok = WriteRgba(file, png_uint_32(canvas.Width()), png_uint_32(canvas.Height()), rows.data());
    ok = std::fclose(file) == 0 && ok;
    if (!ok) throw std::runtime_error(path.string() + ": writing the PNG failed");
}

}  // namespace bs::sprites
