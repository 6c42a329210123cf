// The UI event system is made at engine set-up, not by the first canvas; an engine set up without one
// (a mistake) is told so, and its UI still takes the pointer.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace bs {
namespace {

// An engine as a program that forgot InstallEngineServices has it: no event system.
class EventSystemBeforeSetUpTest : public ::testing::Test {
protected:
    EventSystemBeforeSetUpTest() {
        engine.SetScreenSize(1920, 1080);
        engine.Scenes().CreateScene("Test");
        Node* cam = Node::Create("Main Camera");
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>();
    }

    Image* CanvasWithImage(const char* name) {
        Node* canvas = Node::Create(name);
        canvas->AddComponent<Canvas>();
        Node* n = Node::Create("Image", canvas);
        n->SetSizeDelta({100, 100});
        return n->AddComponent<Image>();
    }

    LogCapture log;
    Engine engine;
};

TEST_F(EventSystemBeforeSetUpTest, ACanvasNoLongerMakesItSilently) {
    Image* first = CanvasWithImage("First");
    ASSERT_NE(engine.FindService<EventSystem>(), nullptr) << "the safe result: UI input still works";
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "InstallEngineServices")) << "the error names the set-up to call";

    CanvasWithImage("Second");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "said once: the event system is there now";
    engine.Step(1.0f / 60);
    Graphic* hit = EventSystem::Current().Raycast({960, 540});
    ASSERT_NE(hit, nullptr) << "both canvases take the pointer";
    EXPECT_NE(hit, first) << "the later canvas is on top";
}

}  // namespace
}  // namespace bs
