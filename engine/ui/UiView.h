#pragma once
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Affine2D.h"

namespace bs {

class Camera;
class Node;

// How the UI sees the screen through one orthographic camera: world <-> screen pixels (origin
// bottom-left) and window pixels (origin top-left). The camera's view fills the game view (the
// engine's GameViewRect), which may be smaller than the window: its height is the camera's
// 2 * orthographicSize and its centre the camera's axis. Without a camera it stands in for the
// default main camera (at z = -10, size 5), so UI maths works before a camera exists.
class UiView {
public:
    static UiView Of(const Camera* camera);
    // A view that fills the whole screen.
    static UiView Default(int screenWidth, int screenHeight);
    static UiView Default(int screenWidth, int screenHeight, Rect gameView);

    Vector2 WorldToScreen(Vector3 world) const;
    // The world point under a screen point at this depth in front of the camera.
    Vector3 ScreenToWorld(Vector2 screen, float depth) const;
    Vector3 Forward() const { return _forward; }
    Vector3 CameraPosition() const { return _cameraToWorld.Translation(); }
    const Matrix4x4& CameraToWorld() const { return _cameraToWorld; }
    float OrthographicSize() const { return _orthographicSize; }
    float WorldUnitsPerPixel() const { return _unitsPerPixel; }
    float ScreenWidth() const { return _width; }
    float ScreenHeight() const { return _height; }
    // The game view in screen pixels (origin bottom-left).
    const Rect& GameView() const { return _gameView; }

    // Node-local (x, y, 0) -> screen pixels (bottom-left origin) / window pixels (top-left, y down).
    Affine2D NodeToScreen(const Node& node) const;
    Affine2D NodeToWindow(const Node& node) const;
    // Where the view ray through a screen point meets the node's local z = 0 plane. False when the
    // plane is edge-on to the camera.
    bool ScreenToNodeLocal(const Node& node, Vector2 screen, Vector2& local) const;

private:
    Matrix4x4 _cameraToWorld{};
    Matrix4x4 _worldToCamera{};
    Vector3 _forward{0, 0, 1};
    float _orthographicSize = 5;
    float _unitsPerPixel = 10.0f / 1080.0f;
    float _width = 1920;
    float _height = 1080;
    Rect _gameView{0, 0, 1920, 1080};
    Vector2 _centre{960, 540};  // the camera's axis on the screen: the game view's centre
};

}  // namespace bs
