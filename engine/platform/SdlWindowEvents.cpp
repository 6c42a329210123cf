/*
 * Translates SDL's queued events into the engine's WindowEvents, one per call. Poll keeps pulling
 * until something translates and drops the rest on the way, so a caller loops until it returns
 * false. Pointer positions are rescaled to output pixels, and a resize reports the backend's
 * output size, not the numbers carried by the event.
 */
#include "engine/platform/SdlWindowEvents.h"

#include <SDL.h>

#include <cstdint>

#include "engine/render/SdlBackend.h"

namespace bs {
namespace {

WindowEvent::Key KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE: return WindowEvent::Key::Escape;
        case SDLK_AC_BACK: return WindowEvent::Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return WindowEvent::Key::Enter;
        case SDLK_SPACE: return WindowEvent::Key::Space;
        case SDLK_F11: return WindowEvent::Key::F11;
        case SDLK_F12: return WindowEvent::Key::F12;
        default: return WindowEvent::Key::Other;
    }
}

}  // namespace

bool SdlWindowEvents::Poll(WindowEvent& out) {
    const uint32_t window = _backend.WindowId();
    // Mouse positions come in window coordinates; DrawLists speak output pixels (more of them on high-DPI).
    auto toOutput = [&](int x, int y) {
        const PixelSize w = _backend.WindowSize(), o = _backend.Size();
        // A window 800 wide with an output 1600 wide gives sx = 2, so a click at x = 100 becomes
        // 200. A zero window size falls back to a scale of 1 instead of dividing by zero.
        const float sx = w.width > 0 ? float(o.width) / float(w.width) : 1.0f;
        const float sy = w.height > 0 ? float(o.height) / float(w.height) : 1.0f;
        return Vector2{float(x) * sx, float(y) * sy};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Cleared for each event, so no field of an earlier one shows through in the event
        // returned.
        out = {};
        switch (e.type) {
            case SDL_QUIT:
                out.type = WindowEvent::Type::Quit;
                return true;
            case SDL_WINDOWEVENT:
                // This break leaves the switch, not the loop: an event of another window is
                // dropped and the next one polled.
                if (e.window.windowID != window) break;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    out.type = WindowEvent::Type::Resized;
                    out.size = _backend.Size();
                    return true;
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    out.type = e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ? WindowEvent::Type::FocusLost
                                                                            : WindowEvent::Type::FocusGained;
                    return true;
                }
                // SDL raises SDL_QUIT by itself only when its last window closes, so closing this
                // window is reported here too, and a caller may receive Quit twice.
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    out.type = WindowEvent::Type::Quit;
                    return true;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.windowID != window || e.button.button != SDL_BUTTON_LEFT) break;
                out.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::PointerDown : WindowEvent::Type::PointerUp;
                out.position = toOutput(e.button.x, e.button.y);
                return true;
            case SDL_MOUSEMOTION:
                if (e.motion.windowID != window) break;
                out.type = WindowEvent::Type::PointerMove;
                out.position = toOutput(e.motion.x, e.motion.y);
                return true;
            case SDL_KEYDOWN:
                // Auto-repeat is filtered out, so holding a key gives a single KeyDown.
                if (e.key.windowID != window || e.key.repeat) break;
                out.type = WindowEvent::Type::KeyDown;
                out.key = KeyOf(e.key.keysym.sym);
                out.keyCode = e.key.keysym.sym;
                return true;
            default:
                break;
        }
    }
    return false;
}

}  // namespace bs
