#pragma once
#include <memory>
#include <string>

namespace bs {

namespace detail {
struct CompiledFile;
}

// A parsed and checked template file (one root node, its components and children), ready to be copied
// into a scene any number of times. Load through Resources::LoadTemplate or as an asset field; copy with
// Resources::Instantiate or bs::Instantiate(template, parent).
class SceneTemplate {
public:
    explicit SceneTemplate(std::shared_ptr<const detail::CompiledFile> compiled);
    const std::string& AssetPath() const;
    const std::string& RootName() const;
    const detail::CompiledFile& Compiled() const { return *_compiled; }

private:
    std::shared_ptr<const detail::CompiledFile> _compiled;
};

using TemplatePtr = std::shared_ptr<const SceneTemplate>;

}  // namespace bs
