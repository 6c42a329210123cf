/*
 * Turns a posed rig into coloured, optionally textured triangles by walking its slots in draw
 * order and appending each one to the draw list. Nothing is cleared here, so geometry already in
 * the list stays.
 */
#include "engine/rig/RigTessellator.h"

namespace bs {

void TessellateRig(const RigPose& pose, const RigDrawParams& params, DrawList& out) {
    const RigData* data = pose.Data().get();
    if (!data || params.color.a <= 0) return;
    const auto& slots = data->Slots();
    for (int slotIndex : data->DrawOrder()) {
        const RigSlot& slot = slots[size_t(slotIndex)];
        Color color = ApplyRigMaterial(params.material, slot.color) * params.color;
        if (color.a <= 0) continue;
        const RigShape& shape = slot.shape;
        TextureId texture = 0;
        if (shape.type == RigShapeType::Sprite && params.textures) texture = params.textures->Resolve(shape.image);
        out.SetTexture(texture);

        Affine2D toPixels = Compose(params.rigToPixels, pose.World(size_t(slot.bone)));
        // Shape indices start at 0 for each slot, so they are shifted past the vertices already
        // there: with 40 in the list, index 2 becomes 42.
        uint32_t base = uint32_t(out.vertices.size());
        bool hasUv = !shape.uvs.empty();
        for (size_t i = 0; i < shape.vertices.size(); ++i)
            out.AddVertex({toPixels.Apply(shape.vertices[i]), color, hasUv ? shape.uvs[i] : Vector2{}});
        // An incomplete last triangle is dropped: 7 indices give two triangles.
        for (size_t i = 0; i + 2 < shape.indices.size(); i += 3)
            out.AddTriangle(base + shape.indices[i], base + shape.indices[i + 1], base + shape.indices[i + 2]);
    }
}

}  // namespace bs
