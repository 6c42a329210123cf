/*
 * Loads well-formed scene and template files and checks the nodes, fields and references that come
 * out of them. The fixture installs the file source, after which a scene is found by name under
 * the roots' scenes folders; templates are reached from a scene, from another template, from a
 * component's field or by a direct call. The Probe component records what it saw when it woke,
 * which lets the tests check the order of loading: fields and overrides first, then references,
 * then Awake. The last test checks that a failed template leaves nothing behind.
 */
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/io/FileSceneSource.h"
#include "tests/engine/io/IoTestUtil.h"

namespace bs {
namespace {

using test::Probe;

class SceneLoadTest : public test::AssetsFixture {
protected:
    // Has to run before the first LoadScene, since the scene manager gets its scenes from the
    // installed source.
    SceneLoadTest() { FileSceneSource::Install(); }

    Scene& Active() { return *engine->Scenes().ActiveScene(); }
    // Reports a missing path but does not stop the test: the caller gets null and must not use the
    // result unchecked where the node may be absent.
    Node* At(const char* path) {
        Node* n = Active().FindPath(path);
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    Probe* ProbeAt(const char* path) {
        Node* n = At(path);
        return n ? n->GetComponent<Probe>() : nullptr;
    }

    // The reference "Musician/Hat" starts at the file's own root, not at the scene. The tests
    // place this template under other parents and other names, and the reference has to find the
    // Hat of its own copy each time.
    static constexpr const char* MUSICIAN = R"({"nodes": [{
        "name": "Musician", "anchoredPosition": [5, 5],
        "components": [{"type": "Probe", "_count": 1, "_label": "base", "_target": "Musician/Hat"}],
        "children": [{"name": "Hat", "components": [{"type": "Probe", "_count": 2}]}]}]})";
};

TEST_F(SceneLoadTest, SceneListComesFromTheScenesFolders) {
    Asset("scenes/Sea.json", R"({"nodes": []})");
    Asset("scenes/Forest.json", R"({"nodes": []})");
    Asset("scenes/notes.txt", "not a scene");
    test::TempDir second;
    // Has a node where the first root's Sea has none, so the root count shows which of the two
    // files was loaded.
    second.Write("scenes/Sea.json", R"({"nodes": [{"name": "hidden"}]})");
    second.Write("scenes/Space.json", R"({"nodes": []})");
    Resources::SetRoots({assets.Path(), second.Path()});

    // The names are sorted, lose folder and extension, and Sea appears once although two roots
    // have it; notes.txt is left out.
    EXPECT_EQ(engine->Scenes().SceneNames(), (std::vector<std::string>{"Forest", "Sea", "Space"}));
    ASSERT_TRUE(engine->Scenes().LoadScene("Sea"));
    EXPECT_EQ(Active().RootCount(), 0u) << "the first root's Sea hides the second's";
    EXPECT_FALSE(engine->Scenes().LoadScene("Desert"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Scene 'Desert' couldn't be loaded"));
}

TEST_F(SceneLoadTest, FieldsTransformsAndReferencesAcrossNodes) {
    Asset("sounds/beat.txt", "boom");
    // Band refers to the same Panel in two ways, by path and by id with a component type. Panel is
    // inactive and its Probe disabled, so that the end of the test can tell the effects of the two
    // apart.
    Asset("scenes/Stage.json", R"({"scene": "Stage", "nodes": [
        {"name": "Canvas", "layer": "UI", "anchoredPosition": [10, 20], "children": [
            {"name": "Panel", "id": "panel", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1],
             "sizeDelta": [-4, -6], "active": false,
             "components": [{"type": "Probe", "enabled": false, "_count": 3}]}]},
        {"name": "Band", "position": [1, 2, 3], "rotation": 90, "scale": [2, 3],
         "components": [{"type": "Probe", "_count": 7, "_speed": 1.5, "_loud": true, "_label": "drums",
                         "_offset": [1, 2], "_tint": "#ff000080", "_target": "Canvas/Panel",
                         "_peer": "@panel:Probe", "_clip": "sounds/beat.txt"}]}]})");
    // Streams the first logged error, if there is one, so that a failed load shows its cause in
    // the test output.
    ASSERT_TRUE(engine->Scenes().LoadScene("Stage")) << (log->Entries().empty() ? "" : log->Entries()[0].message);
    EXPECT_EQ(log->Entries().size(), 0u);

    ASSERT_EQ(Active().RootCount(), 2u);
    Node* canvas = At("Canvas");
    Node* panel = At("Canvas/Panel");
    Node* band = At("Band");
    EXPECT_EQ(canvas->Layer(), Layers::NameToLayer("UI"));
    EXPECT_EQ(canvas->AnchoredPosition(), Vector2(10, 20));
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(panel->AnchorMax(), Vector2(1, 1));
    EXPECT_EQ(panel->Pivot(), Vector2(0, 1));
    EXPECT_EQ(panel->SizeDelta(), Vector2(-4, -6));
    EXPECT_EQ(band->LocalPosition(), Vector3(1, 2, 3));
    // A single number in the file is a turn about z, in degrees; the tolerance allows for rounding
    // in the conversion to angles.
    EXPECT_NEAR(band->LocalEulerAngles().z, 90, 1e-3);
    EXPECT_EQ(band->LocalScale(), Vector3(2, 3, 1)) << "a flat scale keeps depth 1";

    Probe* p = band->GetComponent<Probe>();
    Probe* panelProbe = panel->GetComponent<Probe>();
    ASSERT_TRUE(p && panelProbe);
    EXPECT_EQ(p->_count, 7);
    EXPECT_FLOAT_EQ(p->_speed, 1.5f);
    EXPECT_TRUE(p->_loud);
    EXPECT_EQ(p->_label, "drums");
    EXPECT_EQ(p->_offset, Vector2(1, 2));
    // The last two digits of "#ff000080" are the alpha: hex 80 is 128, so 128/255 or about 0.502.
    EXPECT_NEAR(p->_tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->_target.Get(), panel) << "node reference by path";
    EXPECT_EQ(p->_peer.Get(), panelProbe) << "component reference by id";
    ASSERT_TRUE(p->_clip);
    EXPECT_EQ(p->_clip->text, "boom");
    // Compares pointers: loading the same path by hand must give the object that the scene already
    // holds.
    EXPECT_EQ(p->_clip, Resources::Load<test::TextAsset>("sounds/beat.txt")) << "the scene's asset is the cached one";
    EXPECT_EQ(p->_clip->AssetPath(), "sounds/beat.txt");

    // The Probe's record from Awake matches the _count of 7 in the file; had Awake run before the
    // fields were set, it could not.
    EXPECT_EQ(p->_awakeCount, 7) << "Awake runs after every field is set";
    EXPECT_TRUE(p->_awakeSawTarget) << "and after references resolve";
    EXPECT_FALSE(panelProbe->Enabled());
    EXPECT_FALSE(panelProbe->HasAwoken()) << "a component on an inactive node waits for activation";
    // Activating the node is enough to run Awake, even though the component itself is still
    // disabled: _awakeCount goes to the _count of 3.
    panel->SetActive(true);
    EXPECT_EQ(panelProbe->_awakeCount, 3);
}

TEST_F(SceneLoadTest, TemplateCopiesTakeOverridesAndKeepInnerReferencesInside) {
    Asset("templates/Musician.json", MUSICIAN);
    // A key in "set" names a component and field on the template's root, or on a node below it
    // when a path comes first, as in "Hat/Probe._label". The second use gives no name or position
    // and so keeps the template's own.
    Asset("scenes/Stage.json", R"({"nodes": [
        {"name": "Stage", "children": [
            {"template": "templates/Musician.json", "name": "Drummer", "id": "drummer", "anchoredPosition": [100, 0],
             "set": {"Probe._count": 10, "Hat/Probe._label": "red"},
             "components": [{"type": "Probe", "_label": "extra"}],
             "children": [{"name": "Sticks"}]},
            {"template": "templates/Musician.json"}]},
        {"name": "Fan", "components": [{"type": "Probe", "_target": "Stage/Drummer/Hat", "_peer": "@drummer:Probe"}]}]})");
    ASSERT_TRUE(engine->Scenes().LoadScene("Stage")) << (log->Entries().empty() ? "" : log->Entries()[0].message);

    Node* drummer = At("Stage/Drummer");
    Node* plain = At("Stage/Musician");
    ASSERT_TRUE(drummer && plain);
    EXPECT_EQ(drummer->AnchoredPosition(), Vector2(100, 0));
    EXPECT_EQ(plain->AnchoredPosition(), Vector2(5, 5));
    ASSERT_EQ(drummer->ChildCount(), 2u);
    EXPECT_EQ(drummer->Child(0)->Name(), "Hat");
    EXPECT_EQ(drummer->Child(1)->Name(), "Sticks") << "added children come after the template's";
    ASSERT_EQ(drummer->ComponentCount(), 2u) << "added components come after the template's";
    // Index 0 is the template's Probe and index 1 the one added by the scene; the cast relies on
    // that order.
    EXPECT_EQ(static_cast<Probe*>(drummer->GetComponentAt(1))->_label, "extra");

    // Returns the first Probe, the template's, which is the one that the override is aimed at.
    Probe* d = drummer->GetComponent<Probe>();
    EXPECT_EQ(d->_count, 10) << "override";
    EXPECT_EQ(d->_label, "base") << "not overridden";
    EXPECT_EQ(d->_awakeCount, 10) << "Awake sees the override";
    EXPECT_EQ(d->_target.Get(), At("Stage/Drummer/Hat")) << "the template's own reference, inside the renamed copy";
    EXPECT_EQ(ProbeAt("Stage/Drummer/Hat")->_label, "red");
    // The override on Hat changed its label alone; the count of 2 still comes from the template.
    EXPECT_EQ(ProbeAt("Stage/Drummer/Hat")->_count, 2);

    Probe* m = plain->GetComponent<Probe>();
    EXPECT_EQ(m->_count, 1);
    EXPECT_EQ(m->_target.Get(), At("Stage/Musician/Hat")) << "each copy points at its own nodes";

    // Stands outside the copy and reaches into it: the path uses the new name Drummer, and the id
    // given where the template is used names the copy's root.
    Probe* fan = ProbeAt("Fan");
    EXPECT_EQ(fan->_target.Get(), At("Stage/Drummer/Hat"));
    EXPECT_EQ(fan->_peer.Get(), d);

    // Templates share the asset cache, under their full path; the bare name "Musician" below leads
    // to that same entry.
    EXPECT_TRUE(Resources::IsCached(typeid(SceneTemplate), "templates/Musician.json"));
    EXPECT_EQ(Resources::LoadTemplate("templates/Musician.json"), Resources::LoadTemplate("Musician"))
        << "parsed once, found by bare name too";
}

TEST_F(SceneLoadTest, TemplateOfATemplateLayersItsOverrides) {
    Asset("templates/Musician.json", MUSICIAN);
    // A template whose root is itself a template, with a new name and one override.
    Asset("templates/Star.json",
          R"({"nodes": [{"template": "templates/Musician.json", "name": "Star", "set": {"Probe._count": 50}}]})");
    Asset("scenes/Stage.json", R"({"nodes": [
        {"template": "templates/Star.json"},
        {"template": "templates/Star.json", "name": "Solo", "set": {"Probe._count": 99, "Hat/Probe._count": 7}}]})");
    ASSERT_TRUE(engine->Scenes().LoadScene("Stage")) << (log->Entries().empty() ? "" : log->Entries()[0].message);

    EXPECT_EQ(ProbeAt("Star")->_count, 50);
    // The outer file has the last word: _count is 1 in Musician, 50 in Star and 99 here.
    EXPECT_EQ(ProbeAt("Solo")->_count, 99);
    // Reaches through two templates to a node that only the innermost defines, replacing its 2.
    EXPECT_EQ(ProbeAt("Solo/Hat")->_count, 7);
    // Written as "Musician/Hat" in the innermost file and still right after the root was renamed
    // to Star and then to Solo.
    EXPECT_EQ(ProbeAt("Solo")->_target.Get(), At("Solo/Hat"));
}

TEST_F(SceneLoadTest, InstantiateBuildsACopyUnderAParent) {
    Asset("templates/Musician.json", MUSICIAN);
    Asset("templates/Spawner.json",
          R"({"nodes": [{"name": "Spawner", "components": [{"type": "Probe", "_spawn": "templates/Musician.json"}]}]})");
    Node* stage = MakeNode("Stage");

    // Takes the bare name and loads the template first, whereas the calls further down build from
    // a template already in hand.
    Node* spawner = Resources::Instantiate("Spawner", stage);
    ASSERT_NE(spawner, nullptr);
    Probe* s = spawner->GetComponent<Probe>();
    ASSERT_TRUE(s->_spawn) << "a template held in a field";
    EXPECT_EQ(s->_spawn->RootName(), "Musician");

    Node* a = Instantiate(*s->_spawn, stage);
    Node* b = Instantiate(*s->_spawn, stage);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Parent(), stage);
    // The Spawner and the two copies.
    EXPECT_EQ(stage->ChildCount(), 3u);
    // Looked up from the copy itself, because both copies are named Musician under one parent and
    // a path from the scene could not tell them apart.
    EXPECT_EQ(a->GetComponent<Probe>()->_target.Get(), a->FindChild("Hat"));
    EXPECT_EQ(b->GetComponent<Probe>()->_target.Get(), b->FindChild("Hat"));
    // Equal to the template's _count, so Awake has already run by the time Instantiate returns.
    EXPECT_EQ(a->GetComponent<Probe>()->_awakeCount, 1);
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(SceneLoadTest, InstantiateOfABadTemplateLeavesNothing) {
    // Well-formed JSON with known types and fields; only the reference leads nowhere. The root Bad
    // exists but has no child Nowhere, so the fault lies in resolving the reference, not in
    // reading the file.
    Asset("templates/Bad.json", R"({"nodes": [{"name": "Bad", "children": [{"name": "Inner"}],
        "components": [{"type": "Probe", "_target": "Bad/Nowhere"}]}]})");
    Node* stage = MakeNode("Stage");
    // Counted after Stage is made, so that any difference comes from the two failed calls.
    size_t objects = ObjectTable::LiveCount();

    EXPECT_EQ(Resources::Instantiate("templates/Bad.json", stage), nullptr);
    EXPECT_EQ(Resources::Instantiate("templates/Missing.json", stage), nullptr);
    EXPECT_EQ(stage->ChildCount(), 0u);
    // Neither the root, its child Inner nor the Probe may stay alive, even without a parent.
    EXPECT_EQ(ObjectTable::LiveCount(), objects);
    ASSERT_EQ(log->Count(LogLevel::Error), 2u);
    // A fault inside a file is reported with the file and the place in it; a template that is not
    // found has no such place and is reported by path alone.
    EXPECT_EQ(log->Entries()[0].message,
              "assets/templates/Bad.json: /nodes/0/components/0/_target: dangling reference 'Bad/Nowhere': no node at "
              "that path in this file");
    EXPECT_EQ(log->Entries()[1].message, "Resources: template 'templates/Missing.json' not found");
}

}  // namespace
}  // namespace bs
