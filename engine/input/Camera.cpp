/*
 * Converts between screen pixels and world points for an orthographic camera, and keeps the
 * engine's camera list in step with enabling and disabling. Both conversions pass through the
 * node's local space, measure from the game view's centre and share one scale, so they must change
 * together. The picking ray builds on the screen-to-world conversion.
 */
#include "engine/input/Camera.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/input/CameraList.h"

namespace bs {

Camera* Camera::Main() {
    const CameraList* cameras = Engine::Current().FindService<CameraList>();
    return cameras ? cameras->Main() : nullptr;
}

void Camera::OnEnable() { Engine::Current().Service<CameraList>().Add(this); }

void Camera::OnDisable() {
    if (CameraList* cameras = Engine::Current().FindService<CameraList>()) cameras->Remove(this);
}

// The camera fills the game view, not necessarily the whole window (see GameView).
float Camera::Aspect() const {
    const Rect& view = Engine::Current().GameViewRect();
    return view.width / std::max(1.0f, view.height);
}

// The view is twice orthographicSize high: at size 5 and 1000 pixels, one pixel covers 10 / 1000 =
// 0.01 units. The floor of 1 avoids dividing by zero on an empty view.
float Camera::WorldUnitsPerPixel() const {
    return orthographicSize * 2.0f / std::max(1.0f, Engine::Current().GameViewRect().height);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector2 centre = Engine::Current().GameViewRect().center();
    float upp = WorldUnitsPerPixel();
    // Only x and y are scaled; z is already a depth in local units.
    Vector3 local{(screen.x - centre.x) * upp, (screen.y - centre.y) * upp, screen.z};
    return GetNode()->TransformPoint(local);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector2 centre = Engine::Current().GameViewRect().center();
    Vector3 local = GetNode()->InverseTransformPoint(world);
    float upp = WorldUnitsPerPixel();
    return {local.x / upp + centre.x, local.y / upp + centre.y, local.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    // The ray starts at depth nearClip, not at the camera itself.
    Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClip});
    Vector3 dir = (GetNode()->Rotation() * Vector3{0, 0, 1}).Normalized();
    return {origin, dir};
}

void Camera::CheckSceneData(std::vector<std::string>& problems) const {
    // Written as negated comparisons so that NaN is reported too.
    if (!(orthographicSize > 0)) problems.push_back("orthographicSize must be above 0");
    if (!(nearClip < farClip)) problems.push_back("nearClip must be below farClip");
}

void Camera::Describe(ComponentTypeBuilder<Camera>& t) {
    t.Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("isMain", &Camera::isMain)
        .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace bs
