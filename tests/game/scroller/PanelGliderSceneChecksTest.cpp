/*
 * Writes a small scene asset for each case, loads it through the engine and compares the result
 * with the error log. A helper turns a list of effect labels into scene text, and one table-driven
 * test feeds it lists. An accepted list must load without a new error; a refused one must fail
 * with a single error that names the scroller node, the position in the list and the label.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/io/FileSceneSource.h"
#include "engine/ui/UiComponents.h"
#include "game/scroller/ScrollerComponents.h"
#include "tests/engine/io/IoTestUtil.h"

namespace bs {
namespace {

// A scroller's effect labels are checked when its scene loads: a label the game does not know would
// otherwise drive nothing, silently.
class PanelGliderSceneChecksTest : public test::AssetsFixture {
protected:
    PanelGliderSceneChecksTest() {
        RegisterUiComponents();
        RegisterScrollerComponents();
        FileSceneSource::Install();
    }

    static std::string SceneWithLabels(const std::vector<std::string>& labels) {
        std::string effects;
        // The separator goes before every label but the first. Labels enter the JSON unescaped, so
        // one with a quote or backslash would break the scene text.
        for (const std::string& l : labels) effects += (effects.empty() ? "" : ", ") + ("{\"label\": \"" + l + "\"}");
        return R"({"nodes": [{"name": "List", "components": [{"type": "PanelGlider", "transitionEffects": [)" +
               effects + "]}]}]}";
    }
};

TEST_F(PanelGliderSceneChecksTest, AnUnknownEffectLabelIsRefusedWithOneLineNamingIt) {
    const std::vector<std::string> known = {"localPosition.z", "localScale.x",    "localScale.y",
                                            "localRotation.x", "localRotation.y", "localRotation.z",
                                            "color.r",         "color.g",         "color.b",
                                            "color.a"};
    struct Case {
        std::vector<std::string> labels;
        const char* problem;  // nullptr: the scene loads
    };
    // Labels match whole and by case: color.R fails on its capital and localScale for lack of an
    // axis. Positions count from zero, so a bad second label is reported as [1].
    const Case cases[] = {
        {known, nullptr},
        {{"localScale.x", "localscale.y"}, "transitionEffects[1] has the unknown label 'localscale.y'"},
        {{"color.R"}, "transitionEffects[0] has the unknown label 'color.R'"},
        {{"color.r", "localScale"}, "transitionEffects[1] has the unknown label 'localScale'"},
        {{""}, "transitionEffects[0] has the unknown label ''"},
    };
    int scene = 0;
    for (const Case& c : cases) {
        const std::string name = "List" + std::to_string(scene++);
        Asset("scenes/" + name + ".json", SceneWithLabels(c.labels));
        // The log keeps the errors of earlier cases, so each case is judged by the increase.
        size_t errorsBefore = log->Count(LogLevel::Error);
        bool loaded = engine->Scenes().LoadScene(name);
        if (!c.problem) {
            EXPECT_TRUE(loaded) << name;
            EXPECT_EQ(log->Count(LogLevel::Error), errorsBefore) << name;
            continue;
        }
        EXPECT_FALSE(loaded) << c.problem;
        ASSERT_EQ(log->Count(LogLevel::Error), errorsBefore + 1) << c.problem;
        const std::string& message = log->Entries().back().message;
        EXPECT_NE(message.find(std::string("scroller 'List': ") + c.problem), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
    }
}

}  // namespace
}  // namespace bs
