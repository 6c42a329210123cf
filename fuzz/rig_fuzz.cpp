// Rig JSON: a rig whose every animation poses, at its start, middle, end and past it, to finite
// vertices, or one error naming the file, on one line.
#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/rig/RigAnimationState.h"
#include "engine/rig/RigParser.h"
#include "engine/rig/RigPose.h"
#include "engine/rig/RigTessellator.h"
#include "fuzz/FuzzHarness.h"

// Parses the input as a rig, then drives one pose and one animation track through every animation,
// tessellating after each step to look for vertices that are not finite.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bs::RigLoadResult r = bs::ParseRig(bs::fuzz::Text(data, size), "fuzz.rig");
    if (!r) {
        FUZZ_CHECK(r.error().message.rfind("fuzz.rig", 0) == 0, "a refused rig names its file");
        // Stricter than IsPrintable on tabs and line breaks, but bytes from 0x80 up pass, so UTF-8
        // text is accepted.
        for (unsigned char c : r.error().message)
            FUZZ_CHECK(c >= 0x20 && c != 0x7f, "a refused rig says why in one line");
        return 0;
    }
    bs::RigPose pose(*r);
    bs::RigAnimationState track(*r);
    bs::DrawList list;
    bs::RigDrawParams params;
    params.rigToPixels = {1, 0, 0, -1, 640, 360};
    // World transforms are updated before tessellating, and the list is cleared so that each check
    // sees only the current pose.
    auto check = [&] {
        pose.UpdateWorld();
        list.Clear();
        bs::TessellateRig(pose, params, list);
        for (auto& v : list.vertices)
            FUZZ_CHECK(std::isfinite(v.position.x) && std::isfinite(v.position.y), "a posed rig has finite vertices");
    };
    pose.SetToSetupPose();
    check();
    for (int a = 0; a < (*r)->AnimationCount(); ++a) {
        const bs::RigAnimation& animation = (*r)->Animations()[size_t(a)];
        track.SetAnimation(a, true);
        // A 2 s animation is sampled at 0, 1, 2 and 6.1 s. The added 0.1 keeps the last time past
        // the end even when the duration is zero.
        for (float t : {0.0f, animation.duration / 2, animation.duration, animation.duration * 3 + 0.1f}) {
            track.SetTrackTime(t);
            track.Apply(pose);
            check();
        }
    }
    return 0;
}
