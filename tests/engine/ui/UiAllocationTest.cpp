#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"
#include "tests/engine/ui/UiFixture.h"

// Counts every allocation of this test program while counting is switched on. The sanitizer build
// owns the allocator itself, so there the counting (and the test) is left out.
#if defined(__SANITIZE_ADDRESS__)
#define BS_COUNT_ALLOCATIONS 0
#else
#define BS_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

#if BS_COUNT_ALLOCATIONS
void* CountedAlloc(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
#endif
}  // namespace

#if BS_COUNT_ALLOCATIONS
void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace bs {
namespace {

// Measures text without keeping anything, as a renderer with a warm cache would.
class QuietTextures : public TextureProvider {
public:
    TextureId SpriteTexture(const Sprite&) override { return 3; }
    RenderedText RenderText(const TextRequest& r) override { return {4, {r.pixelSize * 4, r.pixelSize}}; }
};

// A carousel-like row: a scroll view with 40 panels, each an image, a label and a button.
class UiAllocationTest : public test::UiFixture {
protected:
    UiAllocationTest() {
        Node* scrollNode = MakeNode("Scroll", canvasNode);
        scrollNode->SetSizeDelta({1600, 300});
        scrollNode->AddComponent<Image>();
        content = MakeNode("Content", scrollNode);
        content->SetSizeDelta({40 * 200, 300});
        content->AddComponent<CanvasGroup>()->alpha = 0.9f;
        for (int i = 0; i < 40; ++i) {
            Image* panel = AddImage("Panel", content, {float(i) * 200 - 3900, 0}, {180, 280});
            panel->GetNode()->AddComponent<Button>();
            Node* label = MakeNode("Label", panel->GetNode());
            auto* text = label->AddComponent<Text>();
            text->text = "Musician " + std::to_string(i);
        }
        scroll = scrollNode->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->movementType = ScrollRect::MovementType::Elastic;
        Step();
    }
    template <class F>
    long Count(F&& f) {
        g_allocations = 0;
        g_counting = true;
        f();
        g_counting = false;
        return g_allocations.load();
    }
    Node* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(UiAllocationTest, DraggingCoastingAndPaintingAllocateNothingPerFrame) {
    if (!BS_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    QuietTextures textures;
    UiPainter painter;
    DrawList list;
    auto paint = [&] {
        list.Clear();
        painter.Paint(list, textures, camera);
    };
    // Warm up: one press and drag, one paint, so every reused buffer has grown.
    Vector2 p = At(0, 0);
    PointerDown(p);
    Step();
    for (int i = 0; i < 5; ++i) {
        p.x -= 20;
        PointerMove(p);
        Step();
    }
    paint();
    ASSERT_TRUE(EventSystem::Current().IsDragging());

    long dragging = Count([&] {
        for (int i = 0; i < 30; ++i) {
            p.x -= 15;
            PointerMove(p);
            Step();
        }
    });
    EXPECT_EQ(dragging, 0);
    EXPECT_LT(content->AnchoredPosition().x, -500) << "the drag did move the content";

    PointerUp();
    Step();
    long coasting = Count([&] { Step(60); });
    EXPECT_EQ(coasting, 0);

    long painting = Count([&] {
        for (int i = 0; i < 10; ++i) paint();
    });
    EXPECT_EQ(painting, 0);
    EXPECT_EQ(painter.PaintedCount(), 81u);  // the scroll's image, 40 panels, 40 labels
}

}  // namespace
}  // namespace bs
