#pragma once
#include <cstdint>

namespace bs {

class Bitmap;

// Pixels that change while the game runs, such as the frames of a playing video. Its owner points it
// at a new picture on the frame thread; the renderer uploads the pixels again whenever the serial
// has moved since its last upload. The bitmap shown must stay alive and unchanged until the next
// Show or Clear.
class StreamTexture {
public:
    StreamTexture();
    StreamTexture(const StreamTexture&) = delete;
    StreamTexture& operator=(const StreamTexture&) = delete;

    // Unique for the process's lifetime, for texture caches.
    uint64_t Id() const { return _id; }
    // Null: nothing to draw.
    const Bitmap* Frame() const { return _frame; }
    uint64_t Serial() const { return _serial; }
    int Width() const { return _width; }
    int Height() const { return _height; }

    void Show(const Bitmap* frame);
    void Clear() { Show(nullptr); }

private:
    uint64_t _id;
    const Bitmap* _frame = nullptr;
    uint64_t _serial = 0;
    int _width = 0;
    int _height = 0;
};

}  // namespace bs
