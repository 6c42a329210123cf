/*
 * Connects a rig asset to the UI: it loads the rig and its slot images, advances the animation,
 * and tessellates the posed rig into the draw list. The animation state, the pose and the sprite
 * list all belong to the current rig, so they are replaced together whenever it changes. Update
 * only moves time forward; the pose is worked out on demand, in Emit or Pose. Setting a name
 * before Awake just stores it, and Awake does the load.
 */
#include "engine/rig/RigRenderer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/rig/RigLibrary.h"
#include "engine/rig/RigTessellator.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureProvider.h"

namespace bs {

namespace {

// Sprite slots' images, loaded with the rig, turned into textures by the frame's provider.
class SpriteSlotTextures final : public TextureResolver {
public:
    SpriteSlotTextures(TextureProvider* provider,
                       const std::vector<std::pair<std::string, std::shared_ptr<const Sprite>>>& sprites)
        : _provider(provider), _sprites(sprites) {}

    // Returns 0 when there is no provider, the path is not in the list, or its image failed to
    // load.
    TextureId Resolve(std::string_view path) override {
        if (!_provider) return 0;
        for (auto& [image, sprite] : _sprites)
            if (image == path) return sprite ? _provider->SpriteTexture(*sprite) : 0;
        return 0;
    }

private:
    TextureProvider* _provider;
    // A reference, not a copy, so the resolver must not outlive the renderer's list. Emit builds
    // one on the stack for each draw.
    const std::vector<std::pair<std::string, std::shared_ptr<const Sprite>>>& _sprites;
};

}  // namespace

void RigRenderer::SetSkeletonDataName(std::string name) {
    // The shortcut needs a loaded rig, so setting the same name again after a failed load tries
    // once more.
    if (name == _skeletonDataName && _data) return;
    _skeletonDataName = std::move(name);
    // The old rig is dropped before loading, so a failed load leaves nothing to draw instead of
    // the previous rig under the new name.
    _data.reset();
    _state.SetData(nullptr);
    _pose.SetData(nullptr);
    _sprites.clear();
    if (HasAwoken()) LoadData();
}

void RigRenderer::SetSkeletonData(RigDataPtr data) {
    // Null is accepted and unloads: the name becomes empty and the sprite list is cleared. The
    // starting animation is not played here; only LoadData does that.
    _data = std::move(data);
    _skeletonDataName = _data ? _data->Name() : std::string();
    _state.SetData(_data);
    _pose.SetData(_data);
    LoadSprites();
}

void RigRenderer::SetMaterialName(std::string name) {
    RigMaterial material = RigMaterial::Default;
    if (!ParseRigMaterial(name, material))
        Log::Warning("RigRenderer: unknown material '" + name + "', drawing with the default look", this);
    // An unknown name is kept as given, so MaterialName() can differ from the look in use.
    _materialName = std::move(name);
    _material = material;
}

void RigRenderer::SetMaterial(RigMaterial material) {
    _material = material;
    _materialName = RigMaterialName(material);
}

const RigPose& RigRenderer::Pose() const {
    // The pose is a mutable cache shared with Emit, so the returned reference shows later changes
    // too; copy it to keep one moment.
    _state.Apply(_pose);
    return _pose;
}

void RigRenderer::LoadData() {
    if (_skeletonDataName.empty() || !Engine::HasCurrent()) return;
    RigDataPtr data = Engine::Current().Service<RigLibrary>().Load(_skeletonDataName, this);
    if (!data) return;
    // Copied first because SetSkeletonData overwrites the member with the rig's own name. Without
    // the restore, setting the same asset name again would miss the shortcut in
    // SetSkeletonDataName and reload.
    std::string name = _skeletonDataName;
    SetSkeletonData(std::move(data));
    _skeletonDataName = std::move(name);  // the asset name, even if the file calls itself otherwise
    // Checked here because SetAnimation throws for an index the rig lacks; -1 or a rig with too
    // few animations simply starts nothing.
    if (_startingAnimation >= 0 && _startingAnimation < _data->AnimationCount())
        _state.SetAnimation(_startingAnimation, _startingLoop);
}

void RigRenderer::LoadSprites() {
    _sprites.clear();
    if (!_data) return;
    for (const RigSlot& slot : _data->Slots()) {
        const std::string& image = slot.shape.image;
        // Slots sharing an image share one entry, so three slots using the same image cause one
        // load.
        if (slot.shape.type != RigShapeType::Sprite ||
            std::any_of(_sprites.begin(), _sprites.end(), [&](auto& s) { return s.first == image; }))
            continue;
        std::shared_ptr<const Sprite> sprite;
        if (Engine::HasCurrent()) {
            std::string error;
            sprite = Engine::Current().Service<RigLibrary>().LoadSprite(image, error);
            if (!sprite) Log::Error("Rig '" + _data->Name() + "', slot '" + slot.name + "': " + error, this);
        }
        // A failed image is stored as null, which stops later slots with that image from loading
        // it and logging the error again.
        _sprites.emplace_back(image, std::move(sprite));
    }
}

void RigRenderer::Awake() {
    // A rig handed over before Awake is kept, not replaced by a load from its name.
    if (!_data) LoadData();
}

void RigRenderer::Update() { _state.Update(Time::DeltaTime() * _timeScale); }

void RigRenderer::Emit(DrawList& out, const UiDrawContext& ctx) const {
    if (!_data) return;
    _state.Apply(_pose);
    SpriteSlotTextures textures(ctx.textures, _sprites);
    RigDrawParams params;
    params.rigToPixels = ctx.localToWindow;
    params.color = DrawColor(ctx.alpha);
    params.material = _material;
    // Points at the local resolver above, so `params` is valid only within this call.
    params.textures = &textures;
    TessellateRig(_pose, params, out);
}

void RigRenderer::Describe(ComponentTypeBuilder<RigRenderer>& t) {
    DescribeGraphic(t);
    // The name and material go through their setters so that a write also reloads the rig or
    // changes the look. The plain fields are written directly, so a new startingAnimation has no
    // effect until the next load.
    t.template Property<std::string>(
         "skeletonDataName", [](const RigRenderer& r) { return r._skeletonDataName; },
         [](RigRenderer& r, const std::string& v) { r.SetSkeletonDataName(v); })
        .template Property<std::string>(
            "material", [](const RigRenderer& r) { return r._materialName; },
            [](RigRenderer& r, const std::string& v) { r.SetMaterialName(v); })
        .Field("timeScale", &RigRenderer::_timeScale)
        .Field("startingAnimation", &RigRenderer::_startingAnimation)
        .Field("startingLoop", &RigRenderer::_startingLoop)
        .template Reading<std::string>("currentAnimation",
                                       [](const RigRenderer& r) { return r.CurrentAnimationName(); })
        .template Reading<int>("currentAnimationIndex", [](const RigRenderer& r) { return r.CurrentAnimationIndex(); });
}

void RegisterRigComponents() {
    ComponentRegistry::Register<RigRenderer>("RigRenderer", [](auto& t) { RigRenderer::Describe(t); });
}

}  // namespace bs
