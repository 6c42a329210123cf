/*
 * Prints the open scenes as one JSON document. DumpScene walks the scenes and their roots,
 * DumpNode writes a node and then its descendants, and DumpComponent encodes a component's
 * registered fields. The tree is not nested in the output: a child follows its parent in the same
 * array. An encoder that throws a std::exception costs only its own field, which then holds a
 * message in place of the value.
 */
#include "engine/io/SceneDump.h"

#include <ostream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/io/JsonSceneWriter.h"

namespace bs {

namespace {

Json Vector(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
Json Vector(Vector2 v) { return Json::array({v.x, v.y}); }

Json DumpComponent(const Component& c) {
    Json out = Json::object();
    // A component with no registered type still gets an entry, with an empty "fields" object.
    const ComponentType* type = ComponentRegistry::Find(c);
    out["type"] = type ? type->Name() : std::string("(unregistered)");
    out["enabled"] = c.Enabled();
    Json fields = Json::object();
    if (type)
        for (auto& f : type->Fields()) {
            // A fresh writer for each field, so a half-written value cannot leak into the next
            // one.
            JsonSceneWriter w;
            try {
                f.encode(c, w);
                fields[f.name] = w.Complete() ? w.TakeValue() : Json("(incomplete value)");
            } catch (const std::exception& e) {
                fields[f.name] = std::string("(cannot encode: ") + e.what() + ")";
            }
        }
    out["fields"] = std::move(fields);
    return out;
}

void DumpNode(const Node& n, Json& list) {
    Json out = Json::object();
    out["path"] = n.Path();
    out["active"] = n.ActiveSelf();
    out["activeInHierarchy"] = n.ActiveInHierarchy();
    std::string_view layer = Layers::LayerToName(n.Layer());
    // An unnamed layer is written as its number, so readers must accept a string or a number here.
    out["layer"] = layer.empty() ? Json(n.Layer()) : Json(std::string(layer));
    out["siblingIndex"] = n.SiblingIndex();
    out["position"] = Vector(n.Position());
    out["lossyScale"] = Vector(n.LossyScale());
    out["anchorMin"] = Vector(n.AnchorMin());
    out["anchorMax"] = Vector(n.AnchorMax());
    out["pivot"] = Vector(n.Pivot());
    out["sizeDelta"] = Vector(n.SizeDelta());
    out["size"] = Vector(n.GetRect().size());
    out["anchoredPosition"] = Vector(n.AnchoredPosition());
    Json components = Json::array();
    for (auto& c : n.Components()) components.push_back(DumpComponent(*c));
    out["components"] = std::move(components);
    // Pushed before the recursion, which puts a parent ahead of its children.
    list.push_back(std::move(out));
    for (auto& child : n.Children()) DumpNode(*child, list);
}

}  // namespace

void DumpScene(std::ostream& out, const Json& summary) {
    std::vector<Scene*> scenes;
    Engine::Current().Scenes().OpenScenes(scenes);
    Json doc = Json::object();
    // A summary that is not an object is ignored, and a member of it named "scenes" is replaced by
    // the list below.
    if (summary.is_object())
        for (auto& [key, value] : summary.items()) doc[key] = value;
    Json list = Json::array();
    for (Scene* s : scenes) {
        Json scene = Json::object();
        scene["name"] = s->Name();
        Json nodes = Json::array();
        for (auto& root : s->Roots()) DumpNode(*root, nodes);
        scene["nodes"] = std::move(nodes);
        list.push_back(std::move(scene));
    }
    doc["scenes"] = std::move(list);
    // The replace handler writes U+FFFD for invalid UTF-8, where the default strict handler would
    // throw.
    out << doc.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace bs
