#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace bs {

// An orthographic camera looking along +z. orthographicSize is half the view height in world units.
class Camera : public Component {
public:
    static Camera* Main();  // the first enabled camera marked main, else the first enabled camera

    float orthographicSize = 5;
    float nearClip = 0.3f;
    float farClip = 1000;
    bool isMain = true;
    Color backgroundColor{0.1f, 0.1f, 0.15f, 1};

    float Aspect() const;
    // (screen x, screen y, depth from the camera along its view) -> world point.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;  // z = depth from the camera
    Ray ScreenPointToRay(Vector3 screen) const;
    float WorldUnitsPerPixel() const;

    // A view of no height, or a depth range that is empty, maps every point to nothing sensible.
    void CheckSceneData(std::vector<std::string>& problems) const override;
    // Keep the engine's CameraList.
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(ComponentTypeBuilder<Camera>& t);
};

}  // namespace bs
