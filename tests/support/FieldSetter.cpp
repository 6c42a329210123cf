/*
 * Sets a component field by running the registry's decode function on a value built in the test.
 * The context passed to it takes objects and assets straight from that value instead of looking
 * them up.
 */
#include "tests/support/FieldSetter.h"

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"

namespace bs::test {

namespace {
class DirectContext : public LoadContext {
public:
    Object* Resolve(const SceneValue& reference) override {
        auto* v = dynamic_cast<const FieldValue*>(&reference);
        // A reference built from a null object has no target, so resolving it throws just as a
        // plain number does.
        if (!v || !v->Target()) throw SceneError(reference.Location(), "not a reference");
        return v->Target();
    }
    std::shared_ptr<const void> LoadAsset(std::type_index, const SceneValue& path) override {
        auto* v = dynamic_cast<const FieldValue*>(&path);
        if (!v || !v->AssetPtr()) throw SceneError(path.Location(), "not an asset");
        return v->AssetPtr();
    }
};
}  // namespace

void SetField(Component& component, std::string_view field, const FieldValue& value) {
    const ComponentType* type = ComponentRegistry::Find(component);
    // A failed ASSERT returns from this function only; the calling test body carries on.
    ASSERT_NE(type, nullptr) << "component type is not registered";
    const FieldBinding<Component>* binding = type->FindField(field);
    ASSERT_NE(binding, nullptr) << "no field " << field << " on " << type->Name();
    DirectContext ctx;
    try {
        binding->decode(component, value, ctx);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "field " << field << ": " << e.what();
    }
}

}  // namespace bs::test
