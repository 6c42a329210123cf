/*
 * Converts between world space, screen pixels and a node's own plane for an orthographic view.
 * Default builds a fixed camera; Of starts from it and replaces the camera's values when it gets a
 * camera that sits on a node. A view is a snapshot, so it has to be built again after the camera
 * moves or the screen changes size.
 */
#include "engine/ui/UiView.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Camera.h"

namespace bs {

UiView UiView::Default(int screenWidth, int screenHeight) {
    UiView v;
    v._width = float(screenWidth);
    v._height = float(screenHeight);
    v._cameraToWorld = Matrix4x4::TRS({0, 0, -10}, Quaternion::Identity(), {1, 1, 1});
    v._worldToCamera = v._cameraToWorld.InverseAffine();
    // The orthographic size is half the view's height in world units: size 5 on 1080 pixels gives
    // 10 / 1080, about 0.0093 units per pixel.
    v._unitsPerPixel = v._orthographicSize * 2.0f / v._height;
    return v;
}

UiView UiView::Of(const Camera* camera) {
    const Engine& e = Engine::Current();
    UiView v = Default(e.ScreenWidth(), e.ScreenHeight());
    if (!camera || !camera->GetNode()) return v;
    v._cameraToWorld = camera->GetNode()->LocalToWorld();
    v._worldToCamera = v._cameraToWorld.InverseAffine();
    v._forward = v._cameraToWorld.MultiplyVector({0, 0, 1}).Normalized();
    v._orthographicSize = camera->orthographicSize;
    v._unitsPerPixel = camera->orthographicSize * 2.0f / v._height;
    return v;
}

Vector2 UiView::WorldToScreen(Vector3 world) const {
    Vector3 local = _worldToCamera.MultiplyPoint(world);
    return {local.x / _unitsPerPixel + _width * 0.5f, local.y / _unitsPerPixel + _height * 0.5f};
}

Vector3 UiView::ScreenToWorld(Vector2 screen, float depth) const {
    Vector3 local{(screen.x - _width * 0.5f) * _unitsPerPixel, (screen.y - _height * 0.5f) * _unitsPerPixel, depth};
    return _cameraToWorld.MultiplyPoint(local);
}

Affine2D UiView::NodeToScreen(const Node& node) const {
    // Orthographic: depth drops out, so local (x, y, 0) -> screen is affine.
    Matrix4x4 m = _worldToCamera * node.LocalToWorld();
    float k = 1.0f / _unitsPerPixel;
    // The matrix is indexed column first: m[0] and m[1] are the node's x and y axes seen by the
    // camera, m[3] is the translation.
    return {m.m[0][0] * k,
            m.m[0][1] * k,
            m.m[1][0] * k,
            m.m[1][1] * k,
            m.m[3][0] * k + _width * 0.5f,
            m.m[3][1] * k + _height * 0.5f};
}

Affine2D UiView::NodeToWindow(const Node& node) const {
    Affine2D s = NodeToScreen(node);
    // Flips y, so both axes' y parts change sign and a ty of 100 in a 1080 pixel high window
    // becomes 980.
    return {s.a, -s.b, s.c, -s.d, s.tx, _height - s.ty};
}

bool UiView::ScreenToNodeLocal(const Node& node, Vector2 screen, Vector2& local) const {
    Matrix4x4 toLocal = node.WorldToLocal();
    Vector3 origin = toLocal.MultiplyPoint(ScreenToWorld(screen, 0));
    Vector3 dir = toLocal.MultiplyVector(_forward);
    if (std::fabs(dir.z) < 1e-8f) return false;
    // Solves origin.z + t * dir.z = 0. t may be negative, so a plane behind the camera is met too.
    float t = -origin.z / dir.z;
    local = {origin.x + dir.x * t, origin.y + dir.y * t};
    return true;
}

}  // namespace bs
