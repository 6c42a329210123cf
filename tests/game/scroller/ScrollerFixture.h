/*
 * Builds a small UI scene in code so that a test can drive a PanelGlider by hand. The constructor
 * registers the components and makes the camera and canvas; Build then hangs the scroller tree
 * under that canvas, steps the engine once and fills in the node and component pointers. Nudge,
 * Listen and ChildNames work through those pointers, so they need a Build call first.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiComponents.h"
#include "game/scroller/PanelGlider.h"
#include "game/scroller/ScrollerComponents.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {

// A canvas with one panel scroller: Scroller (ScrollRect + PanelGlider) / Viewport / Content / panels.
class ScrollerFixture : public EngineFixture {
protected:
    ScrollerFixture() {
        RegisterUiComponents();  // so the copies Add makes carry their images
        RegisterScrollerComponents();
        Node* camNode = MakeNode("Main Camera");
        camNode->SetLocalPosition({0, 0, -10});
        camNode->AddComponent<Camera>();
        canvasNode = MakeNode("Canvas");
        canvasNode->AddComponent<Canvas>();
    }

    struct Options {
        int panels = 5;
        Vector2 size{800, 400};
        std::function<void(PanelGlider&)> configure;
    };

    PanelGlider* Build(const Options& o) {
        engine->BeginBuild();
        scroller = MakeNode("Scroller", canvasNode);
        scroller->SetSizeDelta(o.size);
        viewport = MakeNode("Viewport", scroller);
        // Anchors on the parent's corners with a zero size delta stretch the viewport over the
        // whole scroller, so it follows o.size.
        viewport->SetAnchorMin({0, 0});
        viewport->SetAnchorMax({1, 1});
        viewport->SetSizeDelta({0, 0});
        viewport->AddComponent<Image>();
        content = MakeNode("Content", viewport);
        for (int i = 0; i < o.panels; ++i) {
            Node* p = MakeNode(("Panel " + std::to_string(i)).c_str(), content);
            p->AddComponent<Image>();
            // Kept in creation order, so after one Build index i is "Panel i" even if the glider
            // reorders the children of Content.
            panelNodes.push_back(p);
        }
        scroll = scroller->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->viewport = viewport;
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        glider = scroller->AddComponent<PanelGlider>();
        // Runs before the first Step, so the glider's settings are in place when its Start reads
        // them. An empty function is skipped.
        if (o.configure) o.configure(*glider);
        engine->EndBuild();
        Step(1, 0);  // Start: validate and set up
        return glider;
    }

    PanelGlider* Build(int panels = 5, std::function<void(PanelGlider&)> configure = {}) {
        Options o;
        o.panels = panels;
        o.configure = std::move(configure);
        return Build(o);
    }

    // Moves the content by dx, dy UI units from where it stands.
    void Nudge(float dx, float dy = 0) {
        // The offset is relative: from x = -800, Nudge(-50) leads to -850 and y stays.
        Vector2 c = content->AnchoredPosition();
        content->SetAnchoredPosition({c.x + dx, c.y + dy});
    }

    // Counts how often each of the four events is raised, and what CurrentPanel read then.
    struct EventLog {
        int selected = 0, changing = 0, changed = 0, selecting = 0;
        // Stays -1, which is no panel index, until onPanelChanged has been raised.
        int currentAtChanged = -1;
        Vector2 contentAtSelected{};
    };
    // The listeners keep a reference to log and nothing here removes them, so log must outlive the
    // last event the glider raises.
    void Listen(EventLog& log) {
        glider->onPanelSelected.AddListener([&] {
            ++log.selected;
            log.contentAtSelected = content->AnchoredPosition();
        });
        glider->onPanelChanging.AddListener([&] { ++log.changing; });
        glider->onPanelChanged.AddListener([&] {
            ++log.changed;
            log.currentAtChanged = glider->CurrentPanel();
        });
        glider->onPanelSelecting.AddListener([&] { ++log.selecting; });
    }

    // Reads the names in sibling order, which shows a reordering that panelNodes would not.
    std::vector<std::string> ChildNames() const {
        std::vector<std::string> names;
        for (size_t i = 0; i < content->ChildCount(); ++i) names.push_back(content->Child(i)->Name());
        return names;
    }

    Node* canvasNode = nullptr;
    Node* scroller = nullptr;
    Node* viewport = nullptr;
    Node* content = nullptr;
    ScrollRect* scroll = nullptr;
    PanelGlider* glider = nullptr;
    std::vector<Node*> panelNodes;
};

}  // namespace bs::test
