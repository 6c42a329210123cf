/*
 * Loads UI from JSON templates on disk through Resources and checks the resulting components, then
 * checks that bad sprite values stop a load with a useful error. The fixture builds a small asset
 * tree in a temporary directory, points the resource roots at it and registers a sprite loader
 * backed by a fake decoder. Roots and decoder are shared by the whole program, so the destructor
 * puts them back before deleting the directory. The tests write a template first and then
 * instantiate it under the fixture's canvas.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

// UI written as a scene author would, loaded by the engine's own scene loader.
class UiSceneFileTest : public test::UiFixture {
protected:
    UiSceneFileTest() {
        dir = fs::temp_directory_path() /
              ("bs_ui_scene_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Opening an output stream does not create directories, so both must exist before Write is
        // used.
        fs::create_directories(dir / "templates");
        fs::create_directories(dir / "art");
        Resources::SetRoots({dir.string()});
        // What the player's start-up does: PNGs decode through the renderer's decoder ("PX" w h here).
        Sprite::SetPngDecoder([](std::span<const uint8_t> b, DecodedImage& out, std::string& error) {
            // The comma expression fills in the error and then returns false.
            if (b.size() < 4 || b[0] != 'P' || b[1] != 'X') return error = "not an image", false;
            out.width = b[2];
            out.height = b[3];
            out.rgba.assign(b.begin() + 4, b.end());
            return true;
        });
        // The loader receives a file path, but the sprite is named by the asset path being loaded.
        // That is why the test below can expect art/play.png and not a path in the temporary
        // directory.
        Resources::RegisterLoader<Sprite>(
            [](const std::string& path) { return Sprite::Read(path, Resources::LoadingAssetPath()); }, {".png"});
        // A 2x1 image needs 2 * 1 * 4 = 8 pixel bytes after its header.
        Write("art/play.png", std::string("PX") + char(2) + char(1) + std::string(8, '\x7f'));
    }
    ~UiSceneFileTest() override {
        Sprite::SetPngDecoder(nullptr);
        Resources::UseDefaultRoots();
        fs::remove_all(dir);
    }
    void Write(const std::string& path, const std::string& text) { std::ofstream(dir / path, std::ios::binary) << text; }
    fs::path dir;
};

TEST_F(UiSceneFileTest, AuthoredUiFieldsLoadFromATemplate) {
    // References are written as node paths starting at the template's root, with an optional
    // component type after a colon, as in Menu/Play:Button. Enum fields are written as numbers: by
    // the checks below, movementType 2 is Clamped, alignment 4 is MiddleCenter and shape 1 is
    // Ellipse.
    Write("templates/Menu.json", R"({"nodes": [{"name": "Menu",
        "components": [{"type": "Canvas", "sortingOrder": 3, "overrideSorting": true},
                       {"type": "CanvasGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": false}],
        "children": [
          {"name": "Scroll", "sizeDelta": [600, 400], "components": [
             {"type": "Image", "color": "#ff000080", "sprite": "shape:roundedrect:60x40:8"},
             {"type": "ScrollRect", "content": "Menu/Scroll/Content", "horizontal": false, "movementType": 2,
              "inertia": false, "elasticity": 0.3, "decelerationRate": 0.5}],
           "children": [{"name": "Content", "sizeDelta": [600, 1200]}]},
          {"name": "Play", "components": [
             {"type": "Image", "sprite": "art/play.png", "raycastTarget": false, "preserveAspect": true},
             {"type": "Button", "interactable": false, "onClick": [{"target": "Menu/Play:Button", "method": "Press"}]}],
           "children": [{"name": "Label", "components": [
             {"type": "Text", "text": "Play", "fontSize": 48, "alignment": 4, "color": [0, 0, 1]}]}]},
          {"name": "Sound", "components": [
             {"type": "Image", "shape": 1},
             {"type": "Toggle", "isOn": false, "graphic": "Menu/Sound/Check:Image"}],
           "children": [{"name": "Check", "components": [{"type": "Image"}]}]}]}]})");
    Node* menu = Resources::Instantiate("templates/Menu.json", canvasNode);
    ASSERT_NE(menu, nullptr) << (log->Entries().empty() ? "" : log->Entries()[0].message);
    Step();

    auto* nested = menu->GetComponent<Canvas>();
    EXPECT_EQ(nested->sortingOrder, 3);
    EXPECT_TRUE(nested->overrideSorting);
    auto* group = menu->GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);

    Node* scrollNode = menu->FindChild("Scroll");
    auto* scrollImage = scrollNode->GetComponent<Image>();
    // The last two hex digits of #ff000080 are the alpha: 0x80 is 128, or about 0.502 of 255.
    EXPECT_NEAR(scrollImage->Color().a, 128 / 255.0f, 1e-6f);
    ASSERT_NE(scrollImage->sprite, nullptr);
    EXPECT_TRUE(scrollImage->sprite->IsShape());
    EXPECT_EQ(scrollImage->sprite->Kind(), ShapeKind::RoundedRect);
    EXPECT_FLOAT_EQ(scrollImage->sprite->CornerRadius(), 8);
    auto* scroll = scrollNode->GetComponent<ScrollRect>();
    EXPECT_EQ(scroll->content.Get(), scrollNode->FindChild("Content"));
    EXPECT_FALSE(scroll->horizontal);
    // The template leaves vertical out, so this checks that an unmentioned field keeps its default
    // while horizontal beside it is changed.
    EXPECT_TRUE(scroll->vertical);
    EXPECT_EQ(scroll->movementType, ScrollRect::MovementType::Clamped);
    EXPECT_FALSE(scroll->inertia);
    EXPECT_FLOAT_EQ(scroll->elasticity, 0.3f);
    EXPECT_FLOAT_EQ(scroll->decelerationRate, 0.5f);

    Node* play = menu->FindChild("Play");
    auto* playImage = play->GetComponent<Image>();
    ASSERT_NE(playImage->sprite, nullptr);
    EXPECT_EQ(playImage->sprite->AssetPath(), "art/play.png");
    EXPECT_EQ(playImage->sprite->Width(), 2);
    EXPECT_FALSE(playImage->RaycastTarget());
    EXPECT_TRUE(playImage->preserveAspect);
    auto* button = play->GetComponent<Button>();
    EXPECT_FALSE(button->Interactable());
    ASSERT_EQ(button->onClick.authored.size(), 1u);
    EXPECT_EQ(button->onClick.authored[0].target.Get(), button);
    auto* label = play->FindChild("Label")->GetComponent<Text>();
    EXPECT_EQ(label->text, "Play");
    EXPECT_FLOAT_EQ(label->fontSize, 48);
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    // The template gives only three colour numbers, so the alpha is filled in as 1.
    EXPECT_EQ(label->Color(), (Color{0, 0, 1, 1}));

    Node* sound = menu->FindChild("Sound");
    EXPECT_EQ(sound->GetComponent<Image>()->shape, ShapeKind::Ellipse);
    auto* toggle = sound->GetComponent<Toggle>();
    EXPECT_FALSE(toggle->IsOn());
    auto* check = sound->FindChild("Check")->GetComponent<Image>();
    EXPECT_EQ(toggle->graphic.Get(), check);
    EXPECT_FALSE(check->Enabled()) << "the checkmark hides while the toggle is off";
}

TEST_F(UiSceneFileTest, BadSpritesStopTheLoadWithTheirLocation) {
    struct Case {
        const char* sprite;
        const char* reason;
    };
    // The values are raw JSON fragments with their own quotes, which lets the last case put a bare
    // number where a path belongs.
    const Case cases[] = {{"\"shape:star\"", "expected a shape like"},
                          {"\"art/missing.png\"", "art/missing.png"},
                          {"12", "expected an asset path"}};
    for (const Case& c : cases) {
        // Clearing the log makes each case prove its own error, not one left by the case before.
        log->Clear();
        Write("templates/Bad.json", std::string(R"({"nodes": [{"name": "Bad", "components": [{"type": "Image", "sprite": )") +
                                        c.sprite + "}]}]}");
        // Every case rewrites the same template file, so the cache is emptied to make the loader
        // read the new text.
        Resources::ClearCache();
        EXPECT_EQ(Resources::Instantiate("templates/Bad.json", canvasNode), nullptr) << c.sprite;
        // The error gives the place as a path into the JSON: first node, first component, its
        // sprite field.
        EXPECT_TRUE(log->Contains(LogLevel::Error, "/nodes/0/components/0/sprite")) << c.sprite;
        EXPECT_TRUE(log->Contains(LogLevel::Error, c.reason)) << c.sprite;
        // A failed load must not leave a half-built node under the canvas.
        EXPECT_EQ(canvasNode->FindChild("Bad"), nullptr);
    }
}

}  // namespace
}  // namespace bs
