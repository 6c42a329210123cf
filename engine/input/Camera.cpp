/*
 * Converts between screen pixels and world space for an orthographic view, and keeps enabled
 * cameras in the engine's CameraList, from which Main picks. Both point conversions scale by
 * WorldUnitsPerPixel around the screen centre and leave position and rotation to the node's
 * transform, in opposite order.
 */
#include "engine/input/Camera.h"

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

float Camera::Aspect() const {
    const Engine& e = Engine::Current();
    return float(e.ScreenWidth()) / float(e.ScreenHeight());
}

float Camera::WorldUnitsPerPixel() const { return orthographicSize * 2.0f / float(Engine::Current().ScreenHeight()); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Engine& e = Engine::Current();
    float upp = WorldUnitsPerPixel();
    // On an 800 by 1000 screen with orthographicSize 5, a pixel is 0.01 units, so screen x = 600
    // gives local x = (600 - 400) * 0.01 = 2.
    Vector3 local{(screen.x - e.ScreenWidth() * 0.5f) * upp, (screen.y - e.ScreenHeight() * 0.5f) * upp, screen.z};
    return GetNode()->TransformPoint(local);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Engine& e = Engine::Current();
    Vector3 local = GetNode()->InverseTransformPoint(world);
    float upp = WorldUnitsPerPixel();
    return {local.x / upp + e.ScreenWidth() * 0.5f, local.y / upp + e.ScreenHeight() * 0.5f, local.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClip});
    // The rays of an orthographic view are parallel, so the direction ignores the screen point.
    Vector3 dir = (GetNode()->Rotation() * Vector3{0, 0, 1}).Normalized();
    return {origin, dir};
}

void Camera::CheckSceneData(std::vector<std::string>& problems) const {
    // The negated form also reports NaN, for which both comparisons are false.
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
