/*
 * Holds a borrowed bitmap with its size and raises a serial to signal new pixels.
 */
#include "engine/ui/StreamTexture.h"

#include <atomic>

#include "engine/render/Bitmap.h"

namespace bs {

namespace {
std::atomic<uint64_t> g_nextStreamTextureId{1};
}

StreamTexture::StreamTexture() : _id(g_nextStreamTextureId.fetch_add(1)) {}

void StreamTexture::Show(const Bitmap* frame) {
    if (frame && frame->Empty()) frame = nullptr;
    // Showing the same bitmap again still raises the serial, since its pixels may have been
    // redrawn; only a repeated clear is skipped.
    if (frame == _frame && !frame) return;
    _frame = frame;
    _width = frame ? frame->Width() : 0;
    _height = frame ? frame->Height() : 0;
    ++_serial;
}

}  // namespace bs
