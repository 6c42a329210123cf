#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace bs {

// Makes a few UI nodes (the play buttons) swell and settle together, endlessly, paced by the first.
class PulseElement : public Component {
public:
    static constexpr float PULSE_SIZE = 0.2f;
    static constexpr float PULSE_DURATION = 1;

    std::vector<Ref<Node>> objs;

    void Start() override;
    void CheckSceneData(std::vector<std::string>& problems) const override;
    static void Describe(ComponentTypeBuilder<PulseElement>& t);

private:
    void Pulse();
};

}  // namespace bs
