/*
 * Turns a JSON file into a typed asset. RegisterDataAssetLoader wraps the decoder in a loader that
 * reads the file, parses it and hands its root to the decoder with a DataAssetContext, which loads
 * assets named by path and rejects scene references. Read errors are passed on, while parse errors
 * and SceneErrors become Format errors.
 */
#include "engine/io/DataAsset.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/Json.h"
#include "engine/io/JsonSceneValue.h"
#include "engine/io/Resources.h"

namespace bs {

namespace {

// Data assets name other assets by path and nothing in a scene.
class DataAssetContext final : public LoadContext {
public:
    Object* Resolve(const SceneValue& reference) override {
        throw SceneError(reference.Location(), "a data asset cannot refer to scene objects");
    }
    std::shared_ptr<const void> LoadAsset(std::type_index type, const SceneValue& path) override {
        if (!path.IsString()) throw SceneError(path.Location(), "expected an asset path");
        std::string error;
        auto asset = Resources::TryLoad(type, path.AsString(), error);
        // The nested load's message is thrown with the location of the path that named the asset.
        if (!asset) throw SceneError(path.Location(), error);
        return asset;
    }
};

}  // namespace

std::string CurrentDataAssetPath() { return Resources::LoadingAssetPath(); }

void RegisterDataAssetLoader(std::type_index type, DataAssetDecoder decode, std::vector<std::string> extensions) {
    Resources::RegisterAnyLoader(
        type,
        [decode = std::move(decode)](const std::string& fullPath) -> Result<std::shared_ptr<const void>> {
            Result<std::string> text = ReadWholeFile(fullPath);
            if (!text) return std::move(text).error();
            auto document = std::make_shared<Json>();
            std::string parseError;
            if (!ParseJson(*text, *document, parseError)) return Error::In(ErrorKind::Format, "", parseError);
            DataAssetContext ctx;
            try {
                // Only a SceneError is turned into a result here; other exceptions pass through.
                return decode(JsonSceneValue::Root(document), ctx);
            } catch (const SceneError& e) {
                // An error with no location is shown at "/", the document's root.
                const std::string at = e.Location().empty() ? std::string("/") : e.Location();
                return Error::In(ErrorKind::Format, "", at + ": " + e.Reason(), e.Location());
            }
        },
        std::move(extensions));
}

}  // namespace bs
