/*
 * Maps points and node planes between world space, screen pixels and window pixels for one
 * orthographic camera. The static builders set the matrices, pixel scale and centre together, and
 * the conversions only read them, so these values must stay in step. Going from screen to node
 * passes through world space, then along the view ray to the node's plane.
 */
#include "engine/ui/UiView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Camera.h"

namespace bs {

UiView UiView::Default(int screenWidth, int screenHeight) {
    return Default(screenWidth, screenHeight, {0, 0, float(screenWidth), float(screenHeight)});
}

UiView UiView::Default(int screenWidth, int screenHeight, Rect gameView) {
    UiView v;
    v._width = float(screenWidth);
    v._height = float(screenHeight);
    v._gameView = gameView;
    v._centre = gameView.center();
    v._cameraToWorld = Matrix4x4::TRS({0, 0, -10}, Quaternion::Identity(), {1, 1, 1});
    v._worldToCamera = v._cameraToWorld.InverseAffine();
    // Size 5 over a 1080-pixel game view gives 10 / 1080, about 0.0093 units per pixel. The floor
    // of 1 keeps an empty view from dividing by zero.
    v._unitsPerPixel = v._orthographicSize * 2.0f / std::max(1.0f, gameView.height);
    return v;
}

UiView UiView::Of(const Camera* camera) {
    const Engine& e = Engine::Current();
    UiView v = Default(e.ScreenWidth(), e.ScreenHeight(), e.GameViewRect());
    if (!camera || !camera->GetNode()) return v;
    v._cameraToWorld = camera->GetNode()->LocalToWorld();
    v._worldToCamera = v._cameraToWorld.InverseAffine();
    v._forward = v._cameraToWorld.MultiplyVector({0, 0, 1}).Normalized();
    v._orthographicSize = camera->orthographicSize;
    v._unitsPerPixel = camera->orthographicSize * 2.0f / std::max(1.0f, v._gameView.height);
    return v;
}

Vector2 UiView::WorldToScreen(Vector3 world) const {
    Vector3 local = _worldToCamera.MultiplyPoint(world);
    return {local.x / _unitsPerPixel + _centre.x, local.y / _unitsPerPixel + _centre.y};
}

Vector3 UiView::ScreenToWorld(Vector2 screen, float depth) const {
    Vector3 local{(screen.x - _centre.x) * _unitsPerPixel, (screen.y - _centre.y) * _unitsPerPixel, depth};
    return _cameraToWorld.MultiplyPoint(local);
}

Affine2D UiView::NodeToScreen(const Node& node) const {
    // Orthographic: depth drops out, so local (x, y, 0) -> screen is affine.
    Matrix4x4 m = _worldToCamera * node.LocalToWorld();
    float k = 1.0f / _unitsPerPixel;
    return {m.m[0][0] * k,
            m.m[0][1] * k,
            m.m[1][0] * k,
            m.m[1][1] * k,
            m.m[3][0] * k + _centre.x,
            m.m[3][1] * k + _centre.y};
}

Affine2D UiView::NodeToWindow(const Node& node) const {
    Affine2D s = NodeToScreen(node);
    // Window y runs down, so the y terms change sign and the offset is mirrored: with a height of
    // 1080, screen y 100 becomes window y 980.
    return {s.a, -s.b, s.c, -s.d, s.tx, _height - s.ty};
}

bool UiView::ScreenToNodeLocal(const Node& node, Vector2 screen, Vector2& local) const {
    Matrix4x4 toLocal = node.WorldToLocal();
    Vector3 origin = toLocal.MultiplyPoint(ScreenToWorld(screen, 0));
    Vector3 dir = toLocal.MultiplyVector(_forward);
    if (std::fabs(dir.z) < 1e-8f) return false;
    // With origin.z = -10 and dir.z = 1, t is 10. A negative t, for a plane behind the camera, is
    // accepted too.
    float t = -origin.z / dir.z;
    local = {origin.x + dir.x * t, origin.y + dir.y * t};
    return true;
}

}  // namespace bs
