#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldCodec.h"

namespace bs {

// Data assets: JSON files holding one described record (its fields by their code names, assets by
// path), loaded like any other asset by the extensions they claim ("x.instrument.json"). A bad file
// fails with its path, the JSON location and the reason, as a scene file does.
using DataAssetDecoder = std::function<std::shared_ptr<const void>(const SceneValue& root, LoadContext& ctx)>;
void RegisterDataAssetLoader(std::type_index type, DataAssetDecoder decode, std::vector<std::string> extensions);
// The asset path of the data asset being decoded now.
std::string CurrentDataAssetPath();

// T is a record with a static Describe(FieldListBuilder<T, T>&); it may also have a
// SetAssetPath(std::string) to learn where it was loaded from.
template <DescribedRecord T>
void RegisterDataAsset(std::vector<std::string> extensions) {
    RegisterDataAssetLoader(
        typeid(T),
        [](const SceneValue& root, LoadContext& ctx) -> std::shared_ptr<const void> {
            auto asset = std::make_shared<T>();
            FieldCodec<T>::Decode(root, *asset, ctx);
            if constexpr (requires { asset->SetAssetPath(std::string()); }) asset->SetAssetPath(CurrentDataAssetPath());
            return asset;
        },
        std::move(extensions));
}

}  // namespace bs
