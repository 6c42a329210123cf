/*
 * Checks how a posed rig becomes vertices, indices and draw commands, with no engine or scene
 * involved. The fixture binds a pose to the test rig, Params supplies the pixel transform, colour
 * and material, and TessellateRig appends the result to a DrawList. Most checks find a slot's
 * geometry by its colour, so they depend on the rig's slots having distinct colours and on a white
 * rig colour leaving those unchanged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RigFixtures.h"
#include "engine/rig/RigTessellator.h"

namespace bs::test {
namespace {

using ::testing::Return;
using ::testing::StrictMock;

// Replaces the lookup from a sprite's asset path to a texture id, so the test can see which path
// is asked for.
class MockTextures : public TextureResolver {
public:
    MOCK_METHOD(TextureId, Resolve, (std::string_view assetPath), (override));
};

// Rig space to a 400 x 300 window: origin at (200, 250), y flipped, twice as big.
const Affine2D TO_PIXELS{2, 0, 0, -2, 200, 250};

class RigTessellatorTest : public ::testing::Test {
protected:
    // SetData leaves the pose at the rig's setup values, so a test that never calls Sample draws
    // the setup pose.
    void SetUp() override {
        rig = TesterRig();
        ASSERT_TRUE(rig);
        pose.SetData(rig);
    }
    // The texture resolver is left unset, which makes sprite slots draw flat unless a test
    // supplies one.
    RigDrawParams Params(Color color = Color::White(), RigMaterial material = RigMaterial::Default) const {
        RigDrawParams p;
        p.rigToPixels = TO_PIXELS;
        p.color = color;
        p.material = material;
        return p;
    }
    // Colour of each run of triangles, in index order.
    static std::vector<Color> TriangleColourRuns(const DrawList& list) {
        // Only the first vertex of each triangle is read, which is enough while a slot has one
        // colour. Neighbouring slots of equal colour would merge into one run, so draw order shows
        // only where neighbours differ.
        std::vector<Color> runs;
        for (size_t i = 0; i < list.indices.size(); i += 3) {
            Color c = list.vertices[list.indices[i]].color;
            if (runs.empty() || !(runs.back() == c)) runs.push_back(c);
        }
        return runs;
    }
    // The name must exist in the rig: the found index is used without a check.
    const RigSlot& Slot(const char* name) const { return rig->Slots()[size_t(rig->FindSlot(name))]; }

    RigDataPtr rig;
    RigPose pose;
    // Tessellating appends, so a test that draws twice into this list has to clear it in between.
    DrawList list;
};

TEST_F(RigTessellatorTest, EmitsEverySlotInDrawOrder) {
    TessellateRig(pose, Params(), list);
    std::vector<Color> expected = {Slot("back").color, Slot("mid").color, Slot("front").color, Slot("pic").color};
    EXPECT_EQ(TriangleColourRuns(list), expected);
    EXPECT_EQ(list.vertices.size(), rig->VertexCount());
    EXPECT_EQ(list.indices.size(), rig->IndexCount());
    // No resolver: everything is one flat-colour batch.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, 0u);
    EXPECT_EQ(list.commands[0].indexCount, list.indices.size());
}

TEST_F(RigTessellatorTest, MapsBoneSpaceToWindowPixels) {
    TessellateRig(pose, Params(), list);
    // The red square sits on the hand at (10, 120) in rig space, 10 x 10, the hand turned 90 degrees.
    std::vector<Vector2> red;
    for (auto& v : list.vertices)
        if (v.color == Slot("front").color) red.push_back(v.position);
    ASSERT_EQ(red.size(), 4u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (Vector2 p : red) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // The square spans x 5 to 15 and y 115 to 125 in rig space, giving pixels x 210 to 230 and y 0
    // to 20. As y is flipped, the upper edge at 125 gives the smallest pixel y.
    EXPECT_NEAR(minX, 200 + 2 * 5, 1e-3f);
    EXPECT_NEAR(maxX, 200 + 2 * 15, 1e-3f);
    EXPECT_NEAR(minY, 250 - 2 * 125, 1e-3f);
    EXPECT_NEAR(maxY, 250 - 2 * 115, 1e-3f);
}

TEST_F(RigTessellatorTest, FollowsThePose) {
    DrawList before;
    TessellateRig(pose, Params(), before);
    // At time 1 the body's key lifts it from y 100 to 105, and the scale of -2 turns that into 10
    // pixels less.
    pose.Sample(rig->Animations()[0], 1, true);
    TessellateRig(pose, Params(), list);
    ASSERT_EQ(before.vertices.size(), list.vertices.size());
    // The body moved 5 up (10 pixels up on screen); the root-bound sprite stayed.
    size_t back = 0;
    for (size_t i = 0; i < list.vertices.size(); ++i) {
        if (!(list.vertices[i].color == Slot("back").color)) continue;
        EXPECT_NEAR(list.vertices[i].position.y, before.vertices[i].position.y - 10, 1e-3f);
        ++back;
    }
    // The count proves that the loop really compared the ellipse; with no colour match it would
    // pass without checking anything.
    EXPECT_EQ(back, 9u);
    // The sprite is the last slot drawn, so the last vertex belongs to it.
    EXPECT_EQ(list.vertices.back().position, before.vertices.back().position);
}

TEST_F(RigTessellatorTest, RigColourMultipliesAndTransparentSlotsAreSkipped) {
    TessellateRig(pose, Params({0.5f, 1, 1, 0.5f}), list);
    // Blue {0, 0, 1, 0.5} times {0.5, 1, 1, 0.5} gives {0, 0, 1, 0.25}; the white sprite slot
    // simply takes the rig colour.
    EXPECT_EQ(TriangleColourRuns(list).front(), (Color{0, 0, 1, 0.25f}));
    EXPECT_EQ(TriangleColourRuns(list).back(), (Color{0.5f, 1, 1, 0.5f}));

    list.Clear();
    // Zero alpha makes every slot fully transparent. Not even an empty command may be left behind.
    TessellateRig(pose, Params({0, 0, 0, 0}), list);
    EXPECT_TRUE(list.vertices.empty());
    EXPECT_TRUE(list.commands.empty());
}

TEST_F(RigTessellatorTest, LockedMaterialDrawsDarkGreyKeepingAlpha) {
    struct Case {
        Color in;
        float grey;
    };
    // The grey is a weighted sum of the channels, then darkened. Pure red keeps 0.299, green 0.587
    // and blue 0.114; the weights add up to 1, so white gives exactly LOCKED_DARKEN, the brightest
    // possible result.
    const Case cases[] = {
        {{1, 0, 0, 1}, 0.299f * LOCKED_DARKEN},
        {{0, 1, 0, 0.5f}, 0.587f * LOCKED_DARKEN},
        {{0, 0, 1, 0.25f}, 0.114f * LOCKED_DARKEN},
        {{1, 1, 1, 1}, LOCKED_DARKEN},
        {{0, 0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        Color out = ApplyRigMaterial(RigMaterial::Locked, c.in);
        EXPECT_NEAR(out.r, c.grey, 1e-6f);
        EXPECT_EQ(out.r, out.g);
        EXPECT_EQ(out.g, out.b);
        EXPECT_EQ(out.a, c.in.a);
        EXPECT_EQ(ApplyRigMaterial(RigMaterial::Default, c.in), c.in);
    }

    TessellateRig(pose, Params({1, 1, 1, 1}, RigMaterial::Locked), list);
    for (const DrawVertex& v : list.vertices) {
        EXPECT_EQ(v.color.r, v.color.g);
        EXPECT_EQ(v.color.g, v.color.b);
        EXPECT_LE(v.color.r, LOCKED_DARKEN + 1e-6f);
    }
    // The half-transparent blue ellipse stays half transparent.
    EXPECT_EQ(TriangleColourRuns(list).front().a, 0.5f);
}

TEST_F(RigTessellatorTest, SpriteSlotsUseTheResolversTexture) {
    // A strict mock fails on any unexpected call, so flat slots must not ask for a texture at all.
    StrictMock<MockTextures> textures;
    EXPECT_CALL(textures, Resolve(std::string_view("sprites/star.png"))).WillOnce(Return(TextureId(7)));
    RigDrawParams p = Params();
    p.textures = &textures;
    TessellateRig(pose, p, list);
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].texture, 0u);
    EXPECT_EQ(list.commands[1].texture, 7u);
    EXPECT_EQ(list.commands[1].indexCount, 6u);
    // The command's first index points at the quad's first vertex, and the top left corner is
    // three further on. It lies at (-1, 3) in rig space, which maps to pixel (200 - 2, 250 - 6) =
    // (198, 244).
    const DrawVertex& topLeft = list.vertices[list.indices[list.commands[1].firstIndex] + 3];
    EXPECT_EQ(topLeft.uv, (Vector2{0, 0}));
    EXPECT_EQ(topLeft.position, TO_PIXELS.Apply({-1, 3}));
}

TEST_F(RigTessellatorTest, AppendsToWhatTheListHolds) {
    list.SetTexture(3);
    // This leaves 4 vertices and 6 indices under texture 3. The rig must therefore switch back to
    // texture 0, start its command at index 6 and offset its own indices by 4; otherwise it would
    // draw with the wrong texture or reuse the quad's corners.
    list.AddQuad({}, {}, {}, {});
    TessellateRig(pose, Params(), list);
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[1].texture, 0u);
    EXPECT_EQ(list.commands[1].firstIndex, 6u);
    for (size_t i = 6; i < list.indices.size(); ++i) EXPECT_GE(list.indices[i], 4u);
}

}  // namespace
}  // namespace bs::test
