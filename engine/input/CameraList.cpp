#include "engine/input/CameraList.h"

#include <algorithm>

#include "engine/input/Camera.h"

namespace bs {

void CameraList::Add(Camera* camera) {
    if (std::find(_cameras.begin(), _cameras.end(), camera) != _cameras.end()) return;
    // Creation order, as the engine's component order: re-enabling an older camera keeps its place.
    auto at = std::upper_bound(_cameras.begin(), _cameras.end(), camera,
                               [](const Camera* a, const Camera* b) { return a->InstanceId() < b->InstanceId(); });
    _cameras.insert(at, camera);
}

void CameraList::Remove(const Camera* camera) { std::erase(_cameras, camera); }

Camera* CameraList::Main() const {
    for (Camera* c : _cameras)
        if (c->isMain) return c;
    return _cameras.empty() ? nullptr : _cameras.front();
}

}  // namespace bs
