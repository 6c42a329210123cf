#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace bs {

class Rigidbody2D;

// A falling object of the animal rain: pulled by its own force in every physics step.
class FourthMiniGameDropObj : public Component {
public:
    Vector2 GravityForce() const { return _gravityForce; }

    void Start() override;
    void FixedUpdate() override;
    void CheckSceneData(std::vector<std::string>& problems) const override;
    static void Describe(ComponentTypeBuilder<FourthMiniGameDropObj>& t);

private:
    Vector2 _gravityForce{0, -9.8f};
    Ref<Rigidbody2D> _rb;
};

}  // namespace bs
