#pragma once
// The loader's checked form of a scene or template file (internal to engine/io).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/io/Json.h"
#include "engine/io/SceneTemplate.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace bs::detail {

// A parsed file. Plans point into root, so it never moves once parsed.
struct SourceFile {
    std::string assetPath;    // "scenes/Sea.json"
    std::string displayPath;  // "assets/scenes/Sea.json", as messages name it
    Json root;
};

// A field value, decoded when the node is built (references need the built nodes).
struct FieldPlan {
    std::string name;
    const Json* value = nullptr;
    std::string location;
};

struct ComponentPlan {
    std::string type;
    bool enabled = true;
    std::string location;
    std::vector<FieldPlan> fields;
};

// One "set" entry of a template node: "Child/Type[1].field" -> value.
struct OverridePlan {
    std::string nodePath;  // below the template's root; "" is the root
    std::string type;
    size_t index = 0;
    FieldPlan field;
};

struct NodePlan {
    enum class Placement { None, Anchored, Local };

    std::string location;
    std::optional<std::string> name;  // always set on plain nodes
    std::string id;
    std::optional<bool> active;
    std::optional<int> layer;
    std::optional<Vector2> anchorMin, anchorMax, pivot, sizeDelta;
    Placement placement = Placement::None;
    Vector3 placementValue{};
    std::optional<Quaternion> rotation;
    std::optional<Vector3> scale;
    std::vector<ComponentPlan> components;
    std::vector<NodePlan> children;

    // A template node: a copy of the template's root with this node's values laid over it, its
    // components and children added after the template's own, and its overrides set last.
    TemplatePtr templ;
    std::string templateLocation;
    std::vector<OverridePlan> overrides;
};

struct CompiledFile {
    std::shared_ptr<const SourceFile> source;
    std::string sceneName;  // the "scene" member, "" when absent
    std::vector<NodePlan> roots;
    // Every asset path the file's fields name, through its templates too (sorted, once each): what
    // the asset cache keeps while the file's scene is open.
    std::vector<std::string> assets;
};

enum class FileKind { Scene, Template };

// Reads and parses a file under the asset roots. Throws SceneLoadError.
std::shared_ptr<const SourceFile> ReadSourceFile(const std::string& assetPath, const std::string& fullPath);
// Checks the file's structure (keys, layers, component types, field names, templates) and reads the
// node values. Field values wait for the build. Throws SceneLoadError.
std::shared_ptr<const CompiledFile> CompileFile(std::shared_ptr<const SourceFile> source, FileKind kind);
// Loads every string in the file's component fields that names a file of a registered asset kind;
// gives the paths it reached (CompiledFile::assets).
std::vector<std::string> PreloadAssets(const CompiledFile& file);
// All three, the edge of the scene compiler: the compiled file, or the Error (ErrorKind::Io when the file
// cannot be read, Format for what it gets wrong) with the text SceneLoadError gives.
Result<std::shared_ptr<const CompiledFile>> LoadSceneFile(const std::string& assetPath, const std::string& fullPath,
                                                          FileKind kind);
// The loader Resources uses for SceneTemplate assets.
Result<std::shared_ptr<const SceneTemplate>> LoadTemplateFile(const std::string& fullPath);

// The name a built node gets: its own, else its template root's.
const std::string& EffectiveName(const NodePlan& plan);

}  // namespace bs::detail
