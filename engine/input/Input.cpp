/*
 * Answers pointer and screen queries from the current engine at each call, keeping no state of its
 * own. Only button 0 can report true; other indices give false without asking the engine.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"

namespace bs {

bool Input::GetMouseButtonDown(int button) { return button == 0 && Engine::Current().Pointer().down; }
bool Input::GetMouseButton(int button) { return button == 0 && Engine::Current().Pointer().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && Engine::Current().Pointer().up; }
Vector3 Input::MousePosition() {
    Vector2 p = Engine::Current().Pointer().position;
    // Passed on to Camera::ScreenToWorldPoint, z = 0 means the camera's own depth.
    return {p.x, p.y, 0};
}
bool Input::MultiTouchEnabled() { return Engine::Current().MultiTouchEnabled(); }
void Input::SetMultiTouchEnabled(bool enabled) { Engine::Current().SetMultiTouchEnabled(enabled); }

int Screen::Width() { return Engine::Current().ScreenWidth(); }
int Screen::Height() { return Engine::Current().ScreenHeight(); }
Rect Screen::ViewRect() { return Engine::Current().GameViewRect(); }

}  // namespace bs
