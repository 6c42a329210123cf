#pragma once
#include "engine/platform/WindowEvent.h"

namespace bs {

class SdlBackend;

// Drains SDL's event queue for one window: mouse (and touch, which SDL also reports as mouse) with the
// primary button, resizes, focus, quit and a few keys. Other events are dropped. Main thread only.
class SdlWindowEvents {
public:
    explicit SdlWindowEvents(SdlBackend& backend) : _backend(backend) {}

    // The next event, or false when the queue is empty.
    bool Poll(WindowEvent& out);

private:
    SdlBackend& _backend;
};

}  // namespace bs
