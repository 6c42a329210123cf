/*
 * Checks when a sprite's pixels in memory are dropped and when its texture is destroyed. Each test
 * puts sprites on images, runs Step and then RenderFrame, and reads the outcome from the backend
 * and the sprite. A recording backend stands in for a window and keeps its own copy of each
 * upload, so a texture's content can still be compared after the sprite has let its pixels go. The
 * real offscreen backend covers the case where the pixels must stay.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/render/OffscreenBackend.h"
#include "engine/runtime/SceneRenderer.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs {
namespace {

// A window's backend as the scene renderer sees it: textures are uploaded (copied here) when made.
class UploadingBackend final : public RenderBackend {
public:
    explicit UploadingBackend(bool outlive) : _outlive(outlive) {}
    TextureId CreateTexture(const Bitmap& image) override {
        // Forwarded so that both ways of making a texture are copied and counted in one place.
        return CreateTextureFromPixels(image.Width(), image.Height(), image.Pixels());
    }
    TextureId CreateTextureFromPixels(int, int, std::span<const uint8_t> rgba) override {
        // The bytes are copied because the span only borrows them and the sprite may release its
        // pixels afterwards. Ids start at 1, as the counter is raised first.
        uploaded[++_next] = std::vector<uint8_t>(rgba.begin(), rgba.end());
        ++made;
        return _next;
    }
    bool TexturesOutliveTheirPixels() const override { return _outlive; }
    bool UpdateTexture(TextureId, const Bitmap&) override { return true; }
    void DestroyTexture(TextureId id) override { uploaded.erase(id); }
    int TextureCount() const override { return int(uploaded.size()); }
    void BeginFrame(Color) override {}
    void Draw(const DrawList&) override {}
    void EndFrame() override {}
    PixelSize Size() const override { return {1920, 1080}; }
    bool ReadPixels(Bitmap&) override { return false; }

    std::map<TextureId, std::vector<uint8_t>> uploaded;
    // Counts creations and is not lowered by DestroyTexture, so a texture made again shows here
    // even when TextureCount is unchanged.
    int made = 0;

private:
    bool _outlive;
    TextureId _next = 0;
};

class SpritePixelsReleaseTest : public test::UiFixture {
protected:
    std::shared_ptr<const Sprite> Picture() {
        std::vector<uint8_t> rgba(4 * 4 * 4);
        // The 64 bytes all differ, wrapping past 255 (i = 37 gives 259, stored as 3), so a shifted
        // or reordered copy would not compare equal.
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7);
        return Sprite::FromPixels("art/picture.png", 4, 4, rgba);
    }
};

// A window's renderer keeps the picture in its texture, so the CPU copy goes once it is made; an
// image backend draws from the pixels in memory, so they stay.
TEST_F(SpritePixelsReleaseTest, PixelsGoOnceUploadedWhereTheTextureOutlivesThemAndStayOtherwise) {
    struct Case {
        const char* name;
        bool windowLike;
    };
    for (const Case c : {Case{"window", true}, Case{"image", false}}) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<const Sprite> picture = Picture();
        // A copy taken before the first frame, since the sprite's own pixels may be empty after
        // it.
        const std::vector<uint8_t> original = picture->Pixels();
        Image* img = AddImage(c.name, nullptr, {0, 0}, {100, 100});
        img->sprite = picture;
        UploadingBackend backend(c.windowLike);
        SceneRenderer renderer;
        renderer.Attach(&backend);
        Step();
        renderer.RenderFrame();
        // Fatal on failure, because the next line dereferences begin() of the map.
        ASSERT_EQ(backend.made, 1);
        EXPECT_EQ(backend.uploaded.begin()->second, original) << "the texture got the picture first";
        EXPECT_EQ(picture->Pixels().empty(), c.windowLike);
        EXPECT_EQ(picture->PixelsReleased(), c.windowLike);
        EXPECT_EQ(picture->Width(), 4) << "the size stays for layout";
        for (int i = 0; i < 3; ++i) renderer.RenderFrame();
        EXPECT_EQ(backend.made, 1) << "later frames draw the same texture";
        renderer.Attach(nullptr);
        // Removes this case's image so the next backend is asked for one picture only.
        Object::DestroyImmediate(img->GetNode());
    }
}

TEST_F(SpritePixelsReleaseTest, TheRealImageBackendKeepsThePixels) {
    std::shared_ptr<const Sprite> picture = Picture();
    AddImage("img", nullptr)->sprite = picture;
    // Declared before the renderer and so destroyed after it, which matters as this test does not
    // detach.
    OffscreenBackend backend(64, 64);
    SceneRenderer renderer;
    renderer.Attach(&backend);
    Step();
    renderer.RenderFrame();
    EXPECT_EQ(backend.TextureCount(), 1);
    EXPECT_FALSE(picture->Pixels().empty()) << "headless captures draw from them";
}

// A scene that goes takes its pictures' textures with it: the texture of a sprite nobody holds is
// freed at the next frame.
TEST_F(SpritePixelsReleaseTest, ASpriteNobodyHoldsLosesItsTexture) {
    UploadingBackend backend(true);
    SceneRenderer renderer;
    renderer.Attach(&backend);
    Image* kept = AddImage("kept", nullptr, {-200, 0});
    Image* left = AddImage("left", nullptr, {200, 0});
    kept->sprite = Picture();
    // Same name and bytes as the kept picture but a separate sprite, hence two textures.
    left->sprite = Picture();
    Step();
    renderer.RenderFrame();
    ASSERT_EQ(backend.TextureCount(), 2);
    // The image held the only reference to its sprite.
    Object::DestroyImmediate(left->GetNode());
    Step();
    renderer.RenderFrame();
    EXPECT_EQ(backend.TextureCount(), 1);
    EXPECT_EQ(backend.made, 2) << "the kept picture was not made again";
    renderer.Attach(nullptr);
    // Detaching frees the kept texture too, though its sprite is still held.
    EXPECT_EQ(backend.TextureCount(), 0);
}

}  // namespace
}  // namespace bs
