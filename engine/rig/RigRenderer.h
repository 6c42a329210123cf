#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/rig/RigAnimationState.h"
#include "engine/rig/RigData.h"
#include "engine/rig/RigMaterial.h"
#include "engine/rig/RigPose.h"
#include "engine/ui/Graphic.h"

namespace bs {

class Sprite;

// A skeletal rig drawn as a UI graphic: the rig's origin sits at the node's local origin, one rig
// unit per UI unit. The graphic colour multiplies every slot; the material picks the normal or the
// locked look; track 0 plays one animation of the rig's list, advanced each Update by the scaled
// frame time times TimeScale().
class RigRenderer : public Graphic {
public:
    // The rig's asset name (the asset rigs/<name>.json). Setting it loads the rig through the
    // engine's RigLibrary once the component is awake; a rig that fails to load is logged and the
    // renderer draws nothing.
    const std::string& SkeletonDataName() const { return _skeletonDataName; }
    void SetSkeletonDataName(std::string name);
    const RigDataPtr& SkeletonData() const { return _data; }
    // Uses a rig directly; the data asset name becomes the rig's name. Clears track 0.
    void SetSkeletonData(RigDataPtr data);

    // "default" or "locked"; other names log a warning and draw with the default look.
    const std::string& MaterialName() const { return _materialName; }
    void SetMaterialName(std::string name);
    RigMaterial Material() const { return _material; }
    void SetMaterial(RigMaterial material);

    // Multiplies the frame time that drives the animation; 0 freezes the pose.
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale; }

    RigAnimationState& AnimationState() { return _state; }
    const RigAnimationState& AnimationState() const { return _state; }
    // Track 0; throws std::out_of_range naming the rig and index when the rig has no such animation.
    void SetAnimation(int index, bool loop) { _state.SetAnimation(index, loop); }
    int CurrentAnimationIndex() const { return _state.CurrentAnimationIndex(); }
    const std::string& CurrentAnimationName() const { return _state.CurrentAnimationName(); }

    // The pose the renderer draws now.
    const RigPose& Pose() const;

    void Awake() override;
    void Update() override;
    void Emit(DrawList& out, const UiDrawContext& ctx) const override;

    static void Describe(ComponentTypeBuilder<RigRenderer>& t);

private:
    void LoadData();
    void LoadSprites();

    std::string _skeletonDataName;
    std::string _materialName = "default";
    RigMaterial _material = RigMaterial::Default;
    float _timeScale = 1;
    int _startingAnimation = 0;  // played from Awake when the rig has it; -1 for none
    bool _startingLoop = true;

    RigDataPtr _data;
    RigAnimationState _state;
    mutable RigPose _pose;
    std::vector<std::pair<std::string, std::shared_ptr<const Sprite>>> _sprites;
};

// Registers the rig components with the component registry (once, at start-up).
void RegisterRigComponents();

}  // namespace bs
