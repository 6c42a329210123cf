#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/game/scroller/DriftingCarousel.h"
#include "tests/game/scroller/ScrollerFixture.h"

namespace bs {
namespace {

class PanelGliderEffectsTest : public test::ScrollerFixture {
protected:
    static TransitionEffect Effect(std::string label, std::optional<AnimationCurve> curve) {
        TransitionEffect e;
        e.label = std::move(label);
        e.function = std::move(curve);
        return e;
    }
};

TEST_F(PanelGliderEffectsTest, EachLabelDrivesItsProperty) {
    // A curve giving 0.5 everywhere, so every label writes a recognisable value.
    AnimationCurve half = AnimationCurve::Constant(-10000, 10000, 0.5f);
    struct Case {
        std::string label;
        std::function<bool(Node*, Image*)> applied;
    };
    const Case cases[] = {
        {"localPosition.z", [](Node* p, Image*) { return p->LocalPosition().z == 0.5f; }},
        {"localScale.x", [](Node* p, Image*) { return p->LocalScale() == Vector3(0.5f, 1, 0); }},
        {"localScale.y", [](Node* p, Image*) { return p->LocalScale() == Vector3(1, 0.5f, 0); }},
        {"localRotation.x", [](Node* p, Image*) { return std::fabs(p->LocalEulerAngles().x - 0.5f) < 1e-3f; }},
        {"localRotation.y", [](Node* p, Image*) { return std::fabs(p->LocalEulerAngles().y - 0.5f) < 1e-3f; }},
        {"localRotation.z", [](Node* p, Image*) { return std::fabs(p->LocalEulerAngles().z - 0.5f) < 1e-3f; }},
        {"color.r", [](Node*, Image* i) { return i->GetColor() == Color(0.5f, 1, 1, 1); }},
        {"color.g", [](Node*, Image* i) { return i->GetColor() == Color(1, 0.5f, 1, 1); }},
        {"color.b", [](Node*, Image* i) { return i->GetColor() == Color(1, 1, 0.5f, 1); }},
        {"color.a", [](Node*, Image* i) { return i->GetColor() == Color(1, 1, 1, 0.5f); }},
    };
    for (const Case& c : cases) {
        if (scroller) Object::DestroyImmediate(scroller);
        panelNodes.clear();
        Build(3, [&](PanelGlider& g) { g.transitionEffects = {Effect(c.label, half)}; });
        Step();
        for (Node* p : panelNodes) EXPECT_TRUE(c.applied(p, p->GetComponent<Image>())) << c.label;
    }
}

TEST_F(PanelGliderEffectsTest, MissingCurveAppliesZeroAndUnknownLabelsDoNothing) {
    Build(3, [](PanelGlider& g) { g.transitionEffects = {Effect("localScale.x", std::nullopt)}; });
    Step();
    for (Node* p : panelNodes) EXPECT_EQ(p->LocalScale().x, 0) << "a missing curve flattens";

    for (const char* label : {"LocalScale.x", "localScale", "scale.x", "color.R", ""}) {
        Object::DestroyImmediate(scroller);
        panelNodes.clear();
        Build(3,
              [&](PanelGlider& g) { g.transitionEffects = {Effect(label, AnimationCurve::Constant(-1e4f, 1e4f, 3))}; });
        Step();
        for (Node* p : panelNodes) {
            EXPECT_EQ(p->LocalScale(), Vector3(1, 1, 1)) << label;
            EXPECT_EQ(p->LocalPosition().z, 0) << label;
            EXPECT_EQ(p->GetComponent<Image>()->GetColor(), Color::White()) << label;
        }
    }
}

TEST_F(PanelGliderEffectsTest, DisplacementDrivesTheCurveAndLaterEffectsWin) {
    // localPosition.z = displacement / 1000: panel i of five opened on panel 2 sits at (i - 2) * 1000.
    Build(5, [](PanelGlider& g) {
        g.startingPanel = 2;
        g.transitionEffects = {Effect("localPosition.z", AnimationCurve::Linear(-5000, 99, 5000, 99)),
                               Effect("localPosition.z", AnimationCurve::Linear(-5000, -5, 5000, 5))};
    });
    Step();
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(panelNodes[i]->LocalPosition().z, float(i - 2), 1e-4f);
}

TEST_F(PanelGliderEffectsTest, GraphicsActivatedAfterCreationAreNotColoured) {
    // A second image under panel 0 that is inactive when the glider wakes up.
    Build(2, [this](PanelGlider& g) {
        Node* late = MakeNode("Late", panelNodes[0]);
        late->AddComponent<Image>();
        late->SetActive(false);
        g.transitionEffects = {Effect("color.g", AnimationCurve::Constant(-1e4f, 1e4f, 0.25f))};
    });
    Node* late = panelNodes[0]->FindChild("Late");
    late->SetActive(true);
    Step();
    EXPECT_EQ(panelNodes[0]->GetComponent<Image>()->GetColor().g, 0.25f);
    EXPECT_EQ(late->GetComponent<Image>()->GetColor().g, 1.0f);
}

// The lists below do not snap (snapping speed 0), so the content moves only when a test moves it.
TEST_F(PanelGliderEffectsTest, OcclusionCullingDeactivatesFarPanelsOnlyWhenMovingOrForced) {
    Build(7, [](PanelGlider& g) {
        g.startingPanel = 3;
        g.useOcclusionCulling = true;
        g.snappingSpeed = 0;
    });
    // Forced at set-up: |d| <= 800 + 400 stays active: panels 2, 3 and 4 (d = -1000, 0, 1000).
    for (int i = 0; i < 7; ++i) EXPECT_EQ(panelNodes[i]->ActiveSelf(), i >= 2 && i <= 4) << i;
    Step(2);
    ASSERT_EQ(glider->Velocity().Length(), 0);
    // Not moving: a jump of the content changes nothing until the velocity shows the move.
    Nudge(-1000);
    Step(1, 0);  // a frame of no length measures nothing
    EXPECT_FALSE(panelNodes[5]->ActiveSelf());
    Step();  // this frame measures the jump; culling went by the frame before
    EXPECT_FALSE(panelNodes[5]->ActiveSelf());
    ASSERT_GT(glider->Velocity().Length(), 0);
    Step();
    EXPECT_TRUE(panelNodes[5]->ActiveSelf());
    EXPECT_FALSE(panelNodes[2]->ActiveSelf());
    EXPECT_EQ(glider->NumberOfPanels(), 7) << "inactive panels still count";
}

TEST_F(PanelGliderEffectsTest, HorizontalListWrapsOnePanelPerFrame) {
    Build(5, [](PanelGlider& g) {
        g.startingPanel = 2;
        g.infinitelyScroll = true;
        g.infiniteScrollingEndSpacing = 0.25f;
        g.snappingSpeed = 0;
    });
    EXPECT_FLOAT_EQ(glider->ContentLength(), 4800 + 200);
    // Panels 0 and 1 stand more than half the wrap distance (2500) left of the centre; wrapped, panel
    // 1 lands 2450 right of it: past half the content (2400) but not past half the wrap distance.
    Step();
    Nudge(-1550);
    Step();  // measures the move
    ASSERT_GT(glider->Velocity().Length(), 0);
    EXPECT_EQ(content->Child(0), panelNodes[0]) << "wrapping went by the frame before: still";
    Step();
    EXPECT_EQ(content->Child(4), panelNodes[0]) << "one panel wrapped to the end";
    EXPECT_EQ(content->Child(0), panelNodes[1]) << "the other waits for a later frame";
    EXPECT_FLOAT_EQ(panelNodes[0]->AnchoredPosition().x, 400 + 5000);
    Step();  // after a wrap the next frame looks again, moving or not
    EXPECT_EQ(content->Child(4), panelNodes[1]);
    // Nothing flickers at the seam: with the content standing there, further frames wrap nothing.
    std::vector<Vector2> settled;
    for (Node* p : panelNodes) settled.push_back(p->AnchoredPosition());
    Step(3);
    for (size_t i = 0; i < panelNodes.size(); ++i) EXPECT_EQ(panelNodes[i]->AnchoredPosition(), settled[i]) << i;
    Vector2 before = panelNodes[2]->AnchoredPosition();
    Nudge(-5000);
    Step(1, 0);
    EXPECT_EQ(panelNodes[2]->AnchoredPosition(), before) << "a still content wraps nothing unless forced";
}

TEST_F(PanelGliderEffectsTest, VerticalListWrapsEveryPanelInOneFrameAndKeepsChildOrder) {
    Build(5, [](PanelGlider& g) {
        g.movementAxis = PanelGlider::MovementAxis::Vertical;
        g.startingPanel = 2;
        g.infinitelyScroll = true;
        g.snappingSpeed = 0;
    });
    // Panels are 400 tall, 500 apart; the content is 2400 tall.
    Nudge(0, -1000);  // panels 0 and 1 are more than 1200 below the centre
    Step(2);          // the first frame measures the move, the second wraps
    for (int i = 0; i < 5; ++i) EXPECT_EQ(content->Child(size_t(i)), panelNodes[i]);
    int wrapped = 0;
    for (int i = 0; i < 5; ++i)
        if (panelNodes[i]->AnchoredPosition().y > 2400) ++wrapped;
    EXPECT_EQ(wrapped, 2) << "both panels beyond half the content wrapped at once";
}

// Colour effects follow the panel they were collected from: in a carousel that has drifted past the
// seam (child order rotated), and for panels that were culled when a panel was added.
TEST_F(PanelGliderEffectsTest, ColourEffectsStayWithTheirPanels) {
    const AnimationCurve byDisplacement = AnimationCurve::Linear(-2500, 0, 2500, 1);
    {
        Options o;
        o.panels = test::DriftingCarousel::PANELS;
        o.size = test::DriftingCarousel::STRIP;
        o.configure = [&](PanelGlider& g) {
            test::DriftingCarousel::Configure(g);
            g.transitionEffects.push_back(Effect("color.r", byDisplacement));
        };
        Build(o);
        Node* first = content->Child(0);
        for (int f = 0; f < 240; ++f) {
            glider->AddVelocity({test::DriftingCarousel::DRIFT_SPEED * Time::DeltaTime(), 0});
            Step();
        }
        ASSERT_NE(content->Child(0), first) << "the row drifted past the seam";
        scroll->StopMovement();
        Step();  // the colours now belong to a content that stands still
        for (size_t i = 0; i < glider->Panels().size(); ++i) {
            Node* p = glider->Panels()[i].Get();
            float expected = byDisplacement.Evaluate(glider->DisplacementFromCenter(int(i)).x);
            EXPECT_NEAR(p->GetComponent<Image>()->GetColor().r, expected, 1e-4f) << "carousel, " << p->Name();
        }
    }
    Object::DestroyImmediate(scroller);
    panelNodes.clear();
    {
        Build(7, [&](PanelGlider& g) {
            g.startingPanel = 3;
            g.useOcclusionCulling = true;
            g.transitionEffects = {Effect("color.g", byDisplacement)};
        });
        Step();
        ASSERT_FALSE(panelNodes[0]->ActiveSelf()) << "culled when the panel is added";
        Node* extra = MakeNode("Extra", canvasNode);
        extra->AddComponent<Image>();
        glider->AddToBack(extra);
        glider->GoToPanel(0);
        Step(120);
        ASSERT_TRUE(panelNodes[0]->ActiveSelf());
        for (size_t i = 0; i < glider->Panels().size(); ++i) {
            Node* p = glider->Panels()[i].Get();
            ASSERT_NE(p, nullptr);
            ASSERT_NE(p->GetComponent<Image>(), nullptr) << p->Name();
            float expected = byDisplacement.Evaluate(glider->DisplacementFromCenter(int(i)).x);
            EXPECT_NEAR(p->GetComponent<Image>()->GetColor().g, expected, 1e-4f) << "list, panel " << i;
        }
    }
}

// Rotation effects hold their angle frame after frame, beyond a quarter turn too.
TEST_F(PanelGliderEffectsTest, RotationEffectsHoldTheirAngleBeyondAQuarterTurn) {
    struct Case {
        float x, z;  // "localRotation.x" and, when not 0, "localRotation.z"
    };
    const Case cases[] = {{45, 0}, {91, 0}, {120, 0}, {179, 0}, {-135, 0}, {120, 30}, {-100, -60}};
    for (const Case& c : cases) {
        if (scroller) Object::DestroyImmediate(scroller);
        panelNodes.clear();
        Build(3, [&](PanelGlider& g) {
            g.transitionEffects = {Effect("localRotation.x", AnimationCurve::Constant(-1e4f, 1e4f, c.x))};
            if (c.z != 0)
                g.transitionEffects.push_back(Effect("localRotation.z", AnimationCurve::Constant(-1e4f, 1e4f, c.z)));
        });
        const Quaternion expected = Quaternion::Euler(c.x, 0, c.z);
        for (int f = 0; f < 4; ++f) {
            Step();
            for (Node* p : panelNodes)
                EXPECT_LT(Quaternion::Angle(p->LocalRotation(), expected), 0.05f)
                    << "x " << c.x << ", z " << c.z << ", frame " << f;
        }
    }
}

}  // namespace
}  // namespace bs
