/*
 * Runs the rig component inside a test engine, from rig file to emitted vertices. The fixture
 * writes a rig into a temporary folder and points the RigLibrary service at it. MakeRenderer then
 * builds a node whose component loads that rig by name. Tests step frames to advance the pose, or
 * call Emit to append geometry to a DrawList, and read problems back from the captured log. The
 * folder and library root must be in place before a renderer wakes, because loading happens then.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RigFixtures.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/io/Resources.h"
#include "engine/rig/RigLibrary.h"
#include "engine/rig/RigRenderer.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureProvider.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {
namespace {

namespace fs = std::filesystem;
using ::testing::_;
using ::testing::Return;

// Takes the place of the provider that UiDrawContext::textures points at, so a test can count
// sprite lookups and choose the returned texture id.
class MockProvider : public TextureProvider {
public:
    MOCK_METHOD(TextureId, SpriteTexture, (const Sprite& sprite), (override));
    MOCK_METHOD(RenderedText, RenderText, (const TextRequest& request), (override));
};

// An assets folder of its own per test, holding rigs/Tester.json.
class RigRendererTest : public EngineFixture {
protected:
    // The process id and the test name together make the folder unique, so tests running in
    // parallel processes do not overwrite or delete each other's rigs.
    RigRendererTest() {
        root = fs::temp_directory_path() /
               ("bs_rig_renderer_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "rigs");
        std::ofstream(root / "rigs" / "Tester.json") << TESTER_RIG;
        engine->Service<RigLibrary>().SetAssetsRoot(root);
    }
    // This body runs before the EngineFixture destructor, so the folder is already gone when the
    // base class is torn down.
    ~RigRendererTest() override { fs::remove_all(root); }

    // A renderer set up the way a scene file builds one: fields first, then Awake.
    RigRenderer* MakeRenderer(const std::string& rigName, const char* nodeName = "Character") {
        engine->BeginBuild();
        auto* r = MakeNode(nodeName)->AddComponent<RigRenderer>();
        r->SetSkeletonDataName(rigName);
        engine->EndBuild();
        return r;
    }
    // Returns the arm's local rotation in degrees, setup angle included: the idle animation gives
    // 90 at time 0, 105 at 0.5 and 120 at 1. The rig must have loaded, since SkeletonData is
    // dereferenced unchecked.
    float ArmAngle(const RigRenderer& r) const {
        return r.Pose().Local(size_t(r.SkeletonData()->FindBone("arm"))).rotation;
    }

    fs::path root;
};

TEST_F(RigRendererTest, LoadsTheNamedRigOnceAndStartsItsFirstAnimation) {
    RigRenderer* a = MakeRenderer("Tester");
    ASSERT_TRUE(a->SkeletonData());
    EXPECT_EQ(a->SkeletonDataName(), "Tester");
    EXPECT_EQ(a->SkeletonData()->Bones().size(), 4u);
    EXPECT_EQ(a->CurrentAnimationIndex(), 0);
    EXPECT_EQ(a->CurrentAnimationName(), "idle");
    EXPECT_TRUE(a->AnimationState().Loop());

    // Comparing the two handles rather than their contents shows that both renderers share one
    // loaded rig.
    RigRenderer* b = MakeRenderer("Tester", "Other");
    EXPECT_EQ(a->SkeletonData(), b->SkeletonData());

    // Renaming an awake renderer loads at once.
    b->SetSkeletonDataName("Tester2");
    // No Tester2.json exists, so the failed rename must drop the old rig instead of leaving it in
    // place.
    EXPECT_FALSE(b->SkeletonData());
    // The bytes are the same but the name is new. The rig must come out as a separate object,
    // which shows that sharing goes by name and not by content.
    fs::copy_file(root / "rigs" / "Tester.json", root / "rigs" / "Tester3.json");
    b->SetSkeletonDataName("Tester3");
    ASSERT_TRUE(b->SkeletonData());
    EXPECT_NE(a->SkeletonData(), b->SkeletonData());
    EXPECT_EQ(b->SkeletonDataName(), "Tester3");
    // The failed load in between must not stop the first animation from starting on the new rig.
    EXPECT_EQ(b->CurrentAnimationIndex(), 0);
}

TEST_F(RigRendererTest, FindsRigsThroughTheResourceRootsByDefault) {
    // The resource roots are process-wide. Restoring them in a destructor also covers the early
    // return of a failed ASSERT.
    struct RootsBack {
        ~RootsBack() { Resources::UseDefaultRoots(); }
    } restore;
    // The first root does not exist, so the search has to carry on to the second.
    Resources::SetRoots({(root / "missing").string(), root.string()});
    // An empty path undoes the root set by the fixture constructor; without this the lookup would
    // never reach the resource roots.
    engine->Service<RigLibrary>().SetAssetsRoot({});
    RigRenderer* r = MakeRenderer("Tester");
    ASSERT_TRUE(r->SkeletonData()) << (log->Entries().empty() ? "" : log->Entries().front().message);
    EXPECT_EQ(r->SkeletonData()->Bones().size(), 4u);
}

TEST_F(RigRendererTest, AMissingOrBrokenRigIsLoggedOnceAndDrawsNothing) {
    std::ofstream(root / "rigs" / "Broken.json") << R"({"bones": [{"name": "a", "parent": "b"}]})";
    struct Case {
        const char* rig;
        const char* reason;
    };
    const Case cases[] = {{"Nobody", "cannot open the file"}, {"Broken", "bones[0].parent: bone 'a' names a missing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rig);
        // The log is shared by the cases, so it is emptied to keep the count of one error per rig
        // meaningful.
        log->Clear();
        RigRenderer* r = MakeRenderer(c.rig);
        // A second renderer asks for the same bad rig. The single error, with the first node as
        // its context, shows that the failure is remembered and not reported again.
        MakeRenderer(c.rig, "Second");
        ASSERT_EQ(log->Count(LogLevel::Error), 1u);
        const LogEntry& e = log->Entries().front();
        EXPECT_NE(e.message.find("Cannot load rig '" + std::string(c.rig) + "'"), std::string::npos) << e.message;
        EXPECT_NE(e.message.find(c.reason), std::string::npos) << e.message;
        EXPECT_EQ(e.context, "Character");

        EXPECT_FALSE(r->SkeletonData());
        EXPECT_EQ(r->CurrentAnimationIndex(), -1);
        // Without a rig there are no animations, so an index that is valid for Tester is out of
        // range here.
        EXPECT_THROW(r->SetAnimation(1, true), std::out_of_range);
        Step(2);
        DrawList list;
        r->Emit(list, {});
        EXPECT_TRUE(list.vertices.empty());
    }
}

TEST_F(RigRendererTest, UpdateAdvancesByScaledFrameTimeTimesTimeScale) {
    RigRenderer* r = MakeRenderer("Tester");
    Time::SetTimeScale(0.5f);
    r->SetTimeScale(2);
    // 30 frames x 1/60 s x 0.5 global scale x 2 own scale = 0.5 s of track time, where the idle
    // arm stands at 105 degrees.
    Step(30);  // half a second at 1/60
    EXPECT_NEAR(r->AnimationState().TrackTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(ArmAngle(*r), 105, 1e-2f);

    // Locked characters freeze: time scale 0 holds the pose however long it runs.
    r->SetTimeScale(0);
    Step(90);
    EXPECT_NEAR(ArmAngle(*r), 105, 1e-2f);
    r->SetTimeScale(1);
    Time::SetTimeScale(1);
    // Another half second at normal speed continues from 0.5 to 1.0, giving 120. Had time piled up
    // during the freeze, the angle would differ.
    Step(30);
    EXPECT_NEAR(ArmAngle(*r), 120, 1e-2f);
}

TEST_F(RigRendererTest, PlacingSwitchesAnimationFromTheStart) {
    RigRenderer* r = MakeRenderer("Tester");
    // 45 frames put the track at 0.75 s, so the zero checked after the switch can only come from a
    // restart.
    Step(45);
    r->SetAnimation(1, true);
    EXPECT_EQ(r->CurrentAnimationName(), "play");
    EXPECT_FLOAT_EQ(r->AnimationState().TrackTime(), 0);
    try {
        // The rig has animations 0 and 1, so 2 is the first index past the end. The throw must
        // leave animation 1 current.
        r->SetAnimation(2, true);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "rig 'Tester': no animation at index 2 (it has 2)");
    }
    EXPECT_EQ(r->CurrentAnimationIndex(), 1);
}

TEST_F(RigRendererTest, EmitsWithColourTintGroupAlphaAndMaterial) {
    RigRenderer* r = MakeRenderer("Tester");
    r->SetColor({1, 0.5f, 1, 1});
    r->SetTint({1, 1, 0.5f, 1});
    UiDrawContext ctx;
    ctx.localToWindow = {1, 0, 0, -1, 960, 540};
    ctx.alpha = 0.5f;

    DrawList list;
    r->Emit(list, ctx);
    ASSERT_EQ(list.vertices.size(), r->SkeletonData()->VertexCount());
    // The first slot drawn is the blue, half-transparent ellipse on the body at (0, 100).
    EXPECT_EQ(list.vertices[0].color, (Color{0, 0, 0.5f, 0.25f}));
    // The matrix flips y and shifts the origin: x = 0 + 960 and y = 540 - 100 = 440.
    EXPECT_EQ(list.vertices[0].position, (Vector2{960, 440}));

    r->SetMaterialName("locked");
    EXPECT_EQ(r->Material(), RigMaterial::Locked);
    // Emit appends, so the old vertices must go before the list is indexed again.
    list.Clear();
    r->Emit(list, ctx);
    // The last two slots are quads of 6 indices each, so size - 12 is the first index of the front
    // one. Its green ends at half its red, which shows that greying comes before colour and tint.
    Color red = list.vertices[list.indices[list.indices.size() - 12]].color;  // front slot, before the sprite
    EXPECT_NEAR(red.r, 0.299f * LOCKED_DARKEN * 1, 1e-6f);
    EXPECT_NEAR(red.g, 0.299f * LOCKED_DARKEN * 0.5f, 1e-6f);
    EXPECT_NEAR(red.a, 0.5f, 1e-6f);

    // An unknown name falls back to the default material but is kept as text, so MaterialName and
    // Material can disagree. Setting the enum brings them back in line.
    r->SetMaterialName("shiny");
    EXPECT_EQ(r->Material(), RigMaterial::Default);
    EXPECT_EQ(r->MaterialName(), "shiny");
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "unknown material 'shiny'"));
    r->SetMaterial(RigMaterial::Locked);
    EXPECT_EQ(r->MaterialName(), "locked");
}

TEST_F(RigRendererTest, SpriteSlotsDrawWithTheProvidersTexture) {
    fs::create_directories(root / "sprites");
    std::ofstream(root / "sprites" / "star.png") << "not really a png";
    // The decoder has to be installed before the renderer is made, because sprites are decoded
    // while the rig loads. It accepts any non-empty input and returns one white pixel.
    Sprite::SetPngDecoder([](std::span<const uint8_t> bytes, DecodedImage& out, std::string&) {
        out = {1, 1, {255, 255, 255, 255}};
        return !bytes.empty();
    });
    RigRenderer* r = MakeRenderer("Tester");
    // The decoder is process-wide, so it is removed at once; emitting needs only the sprite
    // already decoded.
    Sprite::SetPngDecoder(nullptr);
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);

    MockProvider provider;
    EXPECT_CALL(provider, SpriteTexture(_)).WillOnce([](const Sprite& s) {
        EXPECT_EQ(s.AssetPath(), "sprites/star.png");
        return TextureId(9);
    });
    UiDrawContext ctx;
    ctx.textures = &provider;
    DrawList list;
    r->Emit(list, ctx);
    // The flat slots share one command, and the change of texture opens a second for the sprite.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands.back().texture, 9u);
}

TEST_F(RigRendererTest, AnUnreadableSpriteIsLoggedAndDrawsFlat) {
    RigRenderer* r = MakeRenderer("Tester");  // no decoder installed, no file
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Rig 'Tester', slot 'pic'"));
    MockProvider provider;
    // A sprite that failed to load has nothing to look up. Its slot keeps texture 0 and therefore
    // joins the flat batch.
    EXPECT_CALL(provider, SpriteTexture(_)).Times(0);
    UiDrawContext ctx;
    ctx.textures = &provider;
    DrawList list;
    r->Emit(list, ctx);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, 0u);
}

TEST_F(RigRendererTest, RegistersForSceneFiles) {
    RegisterRigComponents();
    const ComponentType* type = ComponentRegistry::Find("RigRenderer");
    ASSERT_NE(type, nullptr);
    // Scene files refer to these fields by their text, so renaming one breaks existing scenes.
    for (const char* field : {"color", "skeletonDataName", "material", "timeScale", "startingAnimation"})
        EXPECT_NE(type->FindField(field), nullptr) << field;
    auto made = type->Create();
    EXPECT_NE(dynamic_cast<RigRenderer*>(made.get()), nullptr);
}

}  // namespace
}  // namespace bs::test
