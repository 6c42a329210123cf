/*
 * Checks two promises of the UI components: the registry can find and create them by name with
 * their authored fields, and a copied node keeps that authored state. Both rely on UiFixture,
 * whose constructor registers the component types and supplies the canvas the nodes hang from. In
 * the copy, references to things inside the original must lead to their counterparts, while
 * listeners added from code are dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs {
namespace {

using test::UiFixture;

class UiComponentsTest : public UiFixture {};

TEST_F(UiComponentsTest, EveryTypeIsRegisteredWithItsAuthoredFields) {
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    const Case cases[] = {
        {"Canvas", {"sortingOrder", "overrideSorting", "renderMode"}},
        {"CanvasGroup", {"alpha", "interactable", "blocksRaycasts"}},
        {"Image", {"color", "raycastTarget", "sprite", "shape", "preserveAspect", "coverRect"}},
        {"Text", {"color", "raycastTarget", "text", "fontSize", "alignment"}},
        {"Button", {"onClick", "interactable"}},
        {"Toggle", {"isOn", "interactable", "graphic"}},
        {"ScrollRect",
         {"content", "viewport", "horizontal", "vertical", "movementType", "elasticity", "inertia",
          "decelerationRate"}},
    };
    for (const Case& c : cases) {
        const ComponentType* type = ComponentRegistry::Find(c.type);
        // The asserts end the test at a missing type or field, since the lines after them
        // dereference the pointer.
        ASSERT_NE(type, nullptr) << c.type;
        for (const char* f : c.fields) {
            const auto* field = type->FindField(f);
            ASSERT_NE(field, nullptr) << c.type << "." << f;
            EXPECT_TRUE(field->authored) << c.type << "." << f;
        }
        // The factory makes the type the registry names, and it names it back.
        Node* n = MakeNode(c.type, canvasNode);
        Component* made = n->AttachComponent(type->Create());
        EXPECT_EQ(made->TypeName(), c.type);
    }
}

// The scroll view, toggle and button share one node, so the references tried here lead to a child
// node, to a component on a child, and back to a component on the same node.
TEST_F(UiComponentsTest, InstantiatedUiKeepsAuthoredStateAndPointsInsideTheCopy) {
    Node* scrollNode = MakeNode("Scroll", canvasNode);
    Node* content = MakeNode("Content", scrollNode);
    auto* scroll = scrollNode->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->decelerationRate = 0.5f;
    Image* check = AddImage("Check", scrollNode);
    check->SetColor({0.1f, 0.2f, 0.3f, 0.4f});
    check->SetRaycastTarget(false);
    auto* toggle = scrollNode->AddComponent<Toggle>();
    toggle->graphic = check;
    toggle->SetIsOn(false);
    toggle->onValueChanged.AddListener([](bool) {});
    auto* button = scrollNode->AddComponent<Button>();
    button->SetInteractable(false);
    // An event keeps two separate lists: authored calls, which are data and get copied, and
    // listeners added from code, which are not. The button gets one of each so that the copy can
    // be checked for both.
    button->onClick.authored.push_back({button, "Press"});
    button->onClick.AddListener([] {});
    Step();

    Node* copy = Instantiate(*scrollNode, canvasNode);
    auto* scroll2 = copy->GetComponent<ScrollRect>();
    auto* toggle2 = copy->GetComponent<Toggle>();
    auto* button2 = copy->GetComponent<Button>();
    auto* check2 = copy->FindChild("Check")->GetComponent<Image>();
    ASSERT_TRUE(scroll2 && toggle2 && button2 && check2);
    // Comparing with the copy's own child shows that the reference was redirected; a plain copy of
    // it would still lead to the original content node.
    EXPECT_EQ(scroll2->content.Get(), copy->FindChild("Content"));
    EXPECT_EQ(scroll2->movementType, ScrollRect::MovementType::Clamped);
    EXPECT_FLOAT_EQ(scroll2->decelerationRate, 0.5f);
    EXPECT_EQ(check2->Color(), check->Color());
    EXPECT_FALSE(check2->RaycastTarget());
    EXPECT_EQ(toggle2->graphic.Get(), check2);
    EXPECT_FALSE(toggle2->IsOn());
    EXPECT_EQ(toggle2->onValueChanged.ListenerCount(), 0u) << "code listeners stay with the original";
    EXPECT_FALSE(button2->Interactable());
    ASSERT_EQ(button2->onClick.authored.size(), 1u);
    // The authored call targeted the original button, so the copied call has to target the copied
    // one.
    EXPECT_EQ(button2->onClick.authored[0].target.Get(), button2);
    EXPECT_EQ(button2->onClick.ListenerCount(), 0u);
}

}  // namespace
}  // namespace bs
