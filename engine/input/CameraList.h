#pragma once
#include <vector>

#include "engine/core/EngineService.h"

namespace bs {

class Camera;

// The engine's active and enabled cameras in creation order, kept by Camera's OnEnable/OnDisable, so
// finding the main camera reads a list of a camera or two instead of every live component.
class CameraList final : public EngineService {
public:
    void Add(Camera* camera);
    void Remove(const Camera* camera);
    // The first camera marked main, else the first camera; null when none is enabled.
    Camera* Main() const;
    const std::vector<Camera*>& Enabled() const { return _cameras; }

private:
    std::vector<Camera*> _cameras;
};

}  // namespace bs
