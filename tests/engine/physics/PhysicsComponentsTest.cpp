/*
 * Checks the physics components as scene data: which fields they offer for authoring, how these
 * decode from JSON, which values are rejected, and what a copied node keeps. The fixture registers
 * the types, then Decode looks up a field's binding in ComponentRegistry and runs it on a live
 * component. The decoding tests work on an inactive node, outside the physics world, while the
 * copy test needs active nodes and real bodies.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "tests/engine/physics/JsonSceneValue.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace bs::test {
namespace {

class PhysicsComponentsTest : public PhysicsFixture {
protected:
    // Runs anew for each test, as gtest builds a fresh fixture every time, so registration must
    // stand being repeated in one process.
    PhysicsComponentsTest() { RegisterPhysicsComponents(); }

    // Decodes one authored field of a registered type from JSON text into the component.
    static void Decode(const char* type, Component& into, const char* field, const char* json) {
        // A failed ASSERT returns from this helper alone; the calling test carries on with the
        // field undecoded.
        const ComponentType* t = ComponentRegistry::Find(type);
        ASSERT_NE(t, nullptr);
        const FieldBinding<Component>* f = t->FindField(field);
        ASSERT_NE(f, nullptr) << field;
        ASSERT_TRUE(f->authored) << field;
        JsonSceneValue value(nlohmann::json::parse(json), std::string("/components/0/") + field);
        NoReferences ctx;
        f->decode(into, value, ctx);
    }
};

TEST_F(PhysicsComponentsTest, RegisteredUnderTheirNamesWithTheirAuthoredFields) {
    struct Case {
        const char* type;
        std::vector<std::string> authored;
    };
    // The lists are compared as vectors, so the order of registration counts as well as the names.
    const Case cases[] = {
        {"Rigidbody2D", {"bodyType", "gravityScale", "freezeRotation", "mass"}},
        {"BoxCollider2D", {"size", "offset", "isTrigger"}},
    };
    for (const Case& c : cases) {
        const ComponentType* t = ComponentRegistry::Find(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        std::vector<std::string> names;
        for (auto& f : t->Fields())
            if (f.authored) names.push_back(f.name);
        EXPECT_EQ(names, c.authored) << c.type;
        auto made = t->Create();
        EXPECT_EQ(made->TypeName(), c.type);
    }
}

TEST_F(PhysicsComponentsTest, FieldsDecodeFromSceneValuesAndBadOnesNameTheirPlace) {
    Node* n = MakeNode("Body");
    n->SetActive(false);  // decode before anything joins the world, as the loader does
    auto* rb = n->AddComponent<Rigidbody2D>();
    auto* box = n->AddComponent<BoxCollider2D>();

    struct Good {
        const char* json;
        RigidbodyType2D expected;
    };
    const Good types[] = {{R"("Kinematic")", RigidbodyType2D::Kinematic},
                          {"2", RigidbodyType2D::Static},
                          {R"("Dynamic")", RigidbodyType2D::Dynamic}};
    // Each expected type differs from the one before, and a new body starts as Dynamic, so a
    // decode that changed nothing would fail at the first entry.
    for (const Good& g : types) {
        Decode("Rigidbody2D", *rb, "bodyType", g.json);
        EXPECT_EQ(rb->BodyType(), g.expected) << g.json;
    }
    struct Bad {
        const char* json;
        const char* reason;
    };
    // Covers an unknown name, a fraction that must not be cut down to 1, a number past the last
    // type, and a value of the wrong kind.
    const Bad bad[] = {{R"("Sideways")", "unknown body type 'Sideways'"},
                       {"1.5", "expected a body type"},
                       {"3", "expected a body type"},
                       {"true", "expected a number"}};
    for (const Bad& b : bad) {
        try {
            Decode("Rigidbody2D", *rb, "bodyType", b.json);
            ADD_FAILURE() << b.json << " decoded";
        } catch (const SceneError& e) {
            // The reason is matched as a substring, but the location must equal the path that
            // Decode made up.
            EXPECT_NE(e.Reason().find(b.reason), std::string::npos) << e.what();
            EXPECT_EQ(e.Location(), "/components/0/bodyType");
        }
    }

    Decode("Rigidbody2D", *rb, "mass", "2.5");
    EXPECT_EQ(rb->Mass(), std::optional<float>(2.5f));
    // Follows a decoded 2.5, so this shows null clearing a mass that was set, not merely leaving
    // it unset.
    Decode("Rigidbody2D", *rb, "mass", "null");
    EXPECT_EQ(rb->Mass(), std::nullopt);
    Decode("Rigidbody2D", *rb, "gravityScale", "0.5");
    EXPECT_FLOAT_EQ(rb->GravityScale(), 0.5f);
    Decode("Rigidbody2D", *rb, "freezeRotation", "true");
    EXPECT_TRUE(rb->FreezeRotation());
    Decode("BoxCollider2D", *box, "size", "[120, 80]");
    Decode("BoxCollider2D", *box, "offset", "[0, 40]");
    Decode("BoxCollider2D", *box, "isTrigger", "true");
    EXPECT_EQ(box->Size(), (Vector2{120, 80}));
    EXPECT_EQ(box->Offset(), (Vector2{0, 40}));
    EXPECT_TRUE(box->IsTrigger());
}

TEST_F(PhysicsComponentsTest, SceneDataChecksRejectImpossibleValues) {
    Node* n = MakeNode("Body");
    n->SetActive(false);
    auto* rb = n->AddComponent<Rigidbody2D>();
    auto* box = n->AddComponent<BoxCollider2D>();
    struct Case {
        const char* type;
        const char* field;
        const char* json;
        const char* problem;  // nullptr: no problem expected
    };
    const Case cases[] = {
        {"Rigidbody2D", "mass", "-1", "mass must be a positive number"},
        {"Rigidbody2D", "mass", "0", "mass must be a positive number"},
        {"Rigidbody2D", "mass", "0.5", nullptr},
        {"BoxCollider2D", "size", "[-10, 10]", "size must be finite and not negative"},
        {"BoxCollider2D", "size", "[0, 10]", nullptr},
    };
    // The components are shared by the cases, and decoding lets bad values through for
    // CheckSceneData to judge. Each bad value is overwritten by the next case for that field (mass
    // goes -1, 0, 0.5), which keeps the count at one problem. A case for another field placed
    // straight after a bad one would report the leftover too.
    for (const Case& c : cases) {
        Component& target = std::string(c.type) == "Rigidbody2D" ? static_cast<Component&>(*rb) : *box;
        Decode(c.type, target, c.field, c.json);
        std::vector<std::string> problems;
        target.CheckSceneData(problems);
        if (!c.problem) {
            EXPECT_TRUE(problems.empty()) << c.json;
        } else {
            ASSERT_EQ(problems.size(), 1u) << c.json;
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        }
    }
}

TEST_F(PhysicsComponentsTest, InstantiatedCopyHasItsOwnBodyWithTheSameSettings) {
    Node* original = MakeNode("Character");
    auto* box = original->AddComponent<BoxCollider2D>();
    box->SetSize({2, 3});
    box->SetOffset({0.5f, 0});
    box->SetTrigger(true);
    auto* rb = original->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetGravityScale(0.25f);
    rb->SetMass(4.0f);
    Step(1);
    // Collider and rigidbody on one node share a single body, so the copy must bring the count to
    // exactly 2.
    ASSERT_EQ(World().BodyCount(), 1u);

    Node* copy = Instantiate(*original);
    // Moved well away so that the two boxes can't overlap and one probe can tell them apart.
    copy->SetPosition({10, 0, 0});
    auto* copyBox = copy->GetComponent<BoxCollider2D>();
    auto* copyRb = copy->GetComponent<Rigidbody2D>();
    ASSERT_NE(copyBox, nullptr);
    ASSERT_NE(copyRb, nullptr);
    EXPECT_EQ(copyBox->Size(), (Vector2{2, 3}));
    EXPECT_EQ(copyBox->Offset(), (Vector2{0.5f, 0}));
    EXPECT_TRUE(copyBox->IsTrigger());
    EXPECT_EQ(copyRb->BodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(copyRb->GravityScale(), 0.25f);
    EXPECT_EQ(copyRb->Mass(), std::optional<float>(4.0f));
    EXPECT_EQ(World().BodyCount(), 2u);
    EXPECT_EQ(copyBox->AttachedRigidbody(), copyRb);
    // The copy's box is centred at 10 + 0.5 and spans x 9.5 to 11.5 and y -1.5 to 1.5, so the
    // probe is just inside its corner; the original ends at x 1.5. No step has run since the copy
    // was made.
    EXPECT_TRUE(HitsCollider({11.4f, 1.4f}, copyBox)) << "the copy's box is where the copy is";
    EXPECT_FALSE(HitsCollider({11.4f, 1.4f}, box));
}

}  // namespace
}  // namespace bs::test
