/*
 * Makes an object fall by its own authored force, which FixedUpdate adds to the rigidbody at each
 * physics step.
 */
#include "game/minigames/FourthMiniGameDropObj.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody2D.h"

namespace bs {

void FourthMiniGameDropObj::Start() { _rb = GetComponent<Rigidbody2D>(); }

void FourthMiniGameDropObj::FixedUpdate() {
    // A copy made this frame meets its first physics step before its start-up.
    if (!_rb) _rb = GetComponent<Rigidbody2D>();
    // Without a rigidbody the step does nothing and the object stays where it is; CheckSceneData
    // reports that case.
    if (Rigidbody2D* rb = _rb.Get()) rb->AddForce(_gravityForce);
}

void FourthMiniGameDropObj::CheckSceneData(std::vector<std::string>& problems) const {
    if (!GetComponent<Rigidbody2D>())
        problems.push_back("falling object '" + GetNode()->Name() + "' has no Rigidbody2D to fall with");
}

void FourthMiniGameDropObj::Describe(ComponentTypeBuilder<FourthMiniGameDropObj>& t) {
    t.Field("_gravityForce", &FourthMiniGameDropObj::_gravityForce).State("_rb", &FourthMiniGameDropObj::_rb);
}

}  // namespace bs
