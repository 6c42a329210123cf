#pragma once
// Internal to engine/physics.
#include <box2d/box2d.h>

#include <vector>

#include "engine/physics/ContactEvent.h"

namespace bs {

// Copies every contact that begins into a buffer; nothing else may happen inside the callback.
class ContactRecorder final : public b2ContactListener {
public:
    explicit ContactRecorder(std::vector<ContactEvent>& out) : _out(out) {}
    void BeginContact(b2Contact* contact) override;

private:
    std::vector<ContactEvent>& _out;
};

}  // namespace bs
