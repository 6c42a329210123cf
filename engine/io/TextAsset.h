#pragma once
#include <memory>
#include <string>

namespace bs {

// A packaged file carried as it is (text or bytes), for data that code hands on but does not parse.
class TextAsset {
public:
    TextAsset(std::string assetPath, std::string bytes) : _assetPath(std::move(assetPath)), _bytes(std::move(bytes)) {}
    const std::string& AssetPath() const { return _assetPath; }
    const std::string& Bytes() const { return _bytes; }

private:
    std::string _assetPath;
    std::string _bytes;
};

using TextAssetPtr = std::shared_ptr<const TextAsset>;

}  // namespace bs
