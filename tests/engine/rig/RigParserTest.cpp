/*
 * Turns JSON text into rig data and checks both outcomes: what a well-formed rig holds and how a
 * broken one is refused. The first four tests parse TESTER_RIG afresh and look its bones and slots
 * up by name rather than by position. The refusals are table-driven: small builders wrap a
 * fragment in an otherwise plain rig, BrokenCases pairs the text with the expected location and
 * reason, and one loop parses each row. The last three tests pose and tessellate a huge but
 * permitted rig, cut the tester text at each length, and load from disk. The tests share only
 * constant text, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "RigFixtures.h"
#include "engine/render/DrawList.h"
#include "engine/rig/RigParser.h"
#include "engine/rig/RigPose.h"
#include "engine/rig/RigTessellator.h"

namespace bs::test {
namespace {

TEST(RigParser, ReadsBonesParentsFirstWithTheirSetupPose) {
    RigDataPtr rig = TesterRig();
    // ASSERT, not EXPECT: the lines below dereference the pointer.
    ASSERT_TRUE(rig);
    EXPECT_EQ(rig->Name(), "Tester");
    EXPECT_EQ(rig->AssetPath(), "Tester.json");
    const auto& bones = rig->Bones();
    ASSERT_EQ(bones.size(), 4u);
    // The tester rig lists "arm" before its parent "body", so this fails if bones keep their file
    // order. A parent's index must be below its child's, with -1 for a root, so that a walk from
    // the front meets parents first.
    for (size_t i = 0; i < bones.size(); ++i) EXPECT_LT(bones[i].parent, int(i)) << bones[i].name;

    // Parsing moves bones, so an index is found by name. FindBone gives -1 for an unknown name,
    // which would become a huge index through size_t; the names used as indices here are in the
    // rig.
    const RigBone& arm = bones[size_t(rig->FindBone("arm"))];
    EXPECT_EQ(arm.parent, rig->FindBone("body"));
    EXPECT_EQ(arm.position, (Vector2{10, 0}));
    EXPECT_FLOAT_EQ(arm.rotation, 90);
    EXPECT_EQ(bones[size_t(rig->FindBone("root"))].parent, -1);
    EXPECT_EQ(bones[size_t(rig->FindBone("hand"))].parent, rig->FindBone("arm"));
    EXPECT_EQ(rig->FindBone("nobody"), -1);
}

TEST(RigParser, ReadsSlotsColoursAndDrawOrder) {
    RigDataPtr rig = TesterRig();
    ASSERT_TRUE(rig);
    // back (-1), mid (0), then front and pic (5) in file order.
    std::vector<int> expected = {rig->FindSlot("back"), rig->FindSlot("mid"), rig->FindSlot("front"),
                                 rig->FindSlot("pic")};
    // Slots sort by their "order", and equal values must keep file order: "front" and "pic" both
    // have 5, so an unstable sort could swap them. "mid" gives no order and counts as 0.
    EXPECT_EQ(rig->DrawOrder(), expected);

    const auto& slots = rig->Slots();
    EXPECT_EQ(slots[size_t(rig->FindSlot("front"))].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(slots[size_t(rig->FindSlot("back"))].color, (Color{0, 0, 1, 0.5f}));
    Color mid = slots[size_t(rig->FindSlot("mid"))].color;
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, so comparing
    // with 0.5 would fail.
    EXPECT_FLOAT_EQ(mid.a, 128.0f / 255.0f);
    // "pic" has no "color" member, which means opaque white, so a sprite's image is not tinted.
    EXPECT_EQ(slots[size_t(rig->FindSlot("pic"))].color, Color::White());
    EXPECT_EQ(slots[size_t(rig->FindSlot("pic"))].bone, rig->FindBone("root"));
}

TEST(RigParser, BuildsEachShapesTriangles) {
    RigDataPtr rig = TesterRig();
    ASSERT_TRUE(rig);
    struct Case {
        const char* slot;
        RigShapeType type;
        size_t vertices;
        size_t triangles;
    };
    // A rect or sprite is a quad cut in two. The ellipse is a fan with one triangle per segment
    // around its centre. A simple polygon of n points gives n - 2 triangles, so 5 points give 3.
    const Case cases[] = {
        {"front", RigShapeType::Rect, 4, 2},
        {"back", RigShapeType::Ellipse, 9, 8},  // centre + 8 segments
        {"mid", RigShapeType::Polygon, 5, 3},
        {"pic", RigShapeType::Sprite, 4, 2},
    };
    size_t vertices = 0, indices = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        const RigShape& s = rig->Slots()[size_t(rig->FindSlot(c.slot))].shape;
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.vertices.size(), c.vertices);
        EXPECT_EQ(s.indices.size(), c.triangles * 3);
        // Indices count from 0 within each shape's own vertices, not across the rig, so each must
        // stay below that shape's vertex count.
        for (uint32_t i : s.indices) EXPECT_LT(i, s.vertices.size());
        vertices += s.vertices.size();
        indices += s.indices.size();
    }
    // The rig's totals are sums over its slots: 4 + 9 + 5 + 4 = 22 vertices and (2 + 8 + 3 + 2) *
    // 3 = 45 indices.
    EXPECT_EQ(rig->VertexCount(), vertices);
    EXPECT_EQ(rig->IndexCount(), indices);

    // The sprite is centred on (1, 2) and measures 4 x 2, so its top-left corner is (1 - 4 / 2, 2
    // + 2 / 2) = (-1, 3). Vertices and uvs run in parallel, hence one uv for each of the 4
    // corners.
    const RigShape& pic = rig->Slots()[size_t(rig->FindSlot("pic"))].shape;
    EXPECT_EQ(pic.image, "sprites/star.png");
    ASSERT_EQ(pic.uvs.size(), 4u);
    // The top-left corner in rig space (y up) samples the image's first row.
    EXPECT_EQ(pic.vertices[3], (Vector2{-1, 3}));
    EXPECT_EQ(pic.uvs[3], (Vector2{0, 0}));
}

TEST(RigParser, ReadsAnimationsKeysAndDefaults) {
    RigDataPtr rig = TesterRig();
    ASSERT_TRUE(rig);
    ASSERT_EQ(rig->AnimationCount(), 2);
    const RigAnimation& idle = rig->Animations()[0];
    EXPECT_EQ(idle.name, "idle");
    EXPECT_FLOAT_EQ(idle.duration, 2);
    // "idle" does not mention "loop": an animation loops unless the file says false, as "play"
    // does.
    EXPECT_TRUE(idle.loop);
    ASSERT_EQ(idle.timelines.size(), 3u);
    EXPECT_EQ(idle.timelines[0].property, RigProperty::Rotate);
    EXPECT_EQ(idle.timelines[0].bone, rig->FindBone("arm"));
    EXPECT_EQ(idle.timelines[1].keys[0].curve, RigCurve::Stepped);
    EXPECT_EQ(idle.timelines[1].keys[1].value, (Vector2{0, 5}));
    // A single scale number scales both axes.
    EXPECT_EQ(idle.timelines[2].keys[0].value, (Vector2{1, 1}));
    EXPECT_EQ(idle.timelines[2].keys[0].curve, RigCurve::Smooth);

    EXPECT_FALSE(rig->Animations()[1].loop);
    EXPECT_EQ(rig->FindAnimation("play"), 1);

    // Name from the file name, duration from the last key.
    RigLoadResult r = ParseRig(R"({"bones": [{"name": "b"}], "animations": [{"name": "a", "timelines": [
        {"bone": "b", "property": "rotate", "keys": [{"time": 0, "value": 0}, {"time": 1.5, "value": 9}]}]}]})",
                               "rigs/Unnamed.json");
    ASSERT_TRUE(r) << r.error().message;
    // The fallback name drops both the directory and the extension of the path passed in.
    EXPECT_EQ((*r)->Name(), "Unnamed");
    EXPECT_FLOAT_EQ((*r)->Animations()[0].duration, 1.5f);
}

// One refused input. The location must match in full, so a case pins down which element is blamed;
// the reason is only searched for, so a case can quote just the telling part. An empty location
// means the fault belongs to the document as a whole.
struct BrokenCase {
    const char* name;
    std::string json;
    std::string location;  // exact
    std::string reason;    // contained
};

// `rest` is pasted straight after the bones array, so it must bring its own leading comma.
std::string WithBones(const std::string& bones, const std::string& rest = "") {
    return R"({"bones": [)" + bones + "]" + rest + "}";
}
// The slot and timeline builders below use this as their only bone, so their fragments refer to
// "root" unless a missing bone is the point.
const std::string ONE_BONE = R"({"name": "root"})";
// A star-shaped outline: simple, with as many points as asked.
std::string PolygonPoints(int count) {
    std::string out;
    // The angle only grows and stays short of a full turn while the radius alternates between 100
    // and 80, so the edges cannot cross. A count of 4 gives roughly (100, 0), (0, 80), (-100, 0),
    // (0, -80). This way the 1025-point case fails for its point count and not for its shape.
    for (int i = 0; i < count; ++i) {
        double a = 6.283185 * i / count, r = i % 2 ? 80 : 100;
        out += (i ? ", " : "") + std::to_string(r * std::cos(a)) + ", " + std::to_string(r * std::sin(a));
    }
    return out;
}
std::string WithSlot(const std::string& slot) { return WithBones(ONE_BONE, R"(, "slots": [)" + slot + "]"); }
// `animationExtra` lands right after the animation's name and needs its leading comma, as in `,
// "duration": 2`. `timeline` may hold several objects separated by commas, which is how the
// duplicate-timeline case is built.
std::string WithTimeline(const std::string& timeline, const std::string& animationExtra = "") {
    return WithBones(ONE_BONE, R"(, "animations": [{"name": "a")" + animationExtra + R"(, "timelines": [)" +
                                   timeline + "]}]");
}

// Bones "arm" (scaled by `armScale`, listed first) under "root" (scaled by `rootScale`), a 2 x 2 rect on
// the arm, and an idle animation with the given timelines.
std::string TwoBoneRig(const std::string& rootScale, const std::string& armScale, const std::string& timelines = "") {
    // The scales are pasted as raw JSON numbers, so forms such as "-1e6" work. The root's scale
    // applies to both axes, the arm's to x only. Errors count bones in file order, so the arm is
    // bones[0] although it is stored after its parent; "grow" comes second and is animations[1].
    return R"({"bones": [{"name": "arm", "parent": "root", "x": 10, "scaleX": )" + armScale + R"(, "scaleY": 1},
        {"name": "root", "scaleX": )" +
           rootScale + R"(, "scaleY": )" + rootScale + R"(}],
        "slots": [{"name": "s", "bone": "arm", "shape": {"type": "rect", "w": 2, "h": 2}}],
        "animations": [{"name": "idle", "duration": 1}, {"name": "grow", "duration": 1, "timelines": [)" +
           timelines + "]}]}";
}

// Syntax errors are placed by line and column, both from 1; a truncated text points one past its
// end, so 24 characters give column 25. Errors of meaning give a member path instead. In the reach
// cases 1.41e+12 is the rect's corner distance, the square root of 2, times 1e6 times 1e6: the
// arm's larger scale counts for both axes, and its sign is dropped.
std::vector<BrokenCase> BrokenCases() {
    // The 65th bracket must be refused on sight. Reading on to the end of these 100 would report a
    // truncated file instead.
    std::string deep(100, '[');
    return {
        {"truncated", R"({"bones": [{"name": "a"})", "line 1, column 25", "truncated file"},
        {"empty_file", "", "line 1, column 1", "truncated file"},
        {"bad_json", "{\"bones\": [\n  {\"name\": \"a\",}]}", "line 2, column 16", "bad JSON"},
        {"trailing_garbage", R"({"bones": [{"name": "a"}]} x)", "line 1, column 28", "bad JSON"},
        {"too_deep", deep, "line 1, column 65", "nested deeper than 64"},
        {"number_overflow", "{\"bones\": [{\"name\": \"a\",\n \"x\": 1e999}]}", "line 2, column 7", "bad number"},
        {"not_an_object", "[1, 2]", "", "expected an object, found an array"},
        {"no_bones", R"({"slots": []})", "", "missing member 'bones'"},
        {"empty_bones", R"({"bones": []})", "bones", "at least one bone"},
        {"unknown_top_member", R"({"bones": [{"name": "a"}], "skins": []})", "skins", "unknown member 'skins'"},
        {"unknown_parent", WithBones(R"({"name": "a"}, {"name": "b", "parent": "ghost"})"), "bones[1].parent",
         "bone 'b' names a missing parent bone 'ghost'"},
        {"parent_cycle", WithBones(R"({"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}, {"name": "c"})"),
         "bones[0].parent", "parent cycle: a -> b -> a"},
        {"own_parent", WithBones(R"({"name": "a", "parent": "a"})"), "bones[0].parent", "parent cycle: a -> a"},
        {"duplicate_bone", WithBones(R"({"name": "a"}, {"name": "a"})"), "bones[1].name", "a second bone named 'a'"},
        {"bone_name_number", WithBones(R"({"name": 7})"), "bones[0].name", "expected a string, found a number"},
        {"bone_x_string", WithBones(R"({"name": "a", "x": "ten"})"), "bones[0].x",
         "bad number: expected a number, found a string"},
        {"bone_parent_number", WithBones(R"({"name": "a", "parent": 0})"), "bones[0].parent", "expected a string"},
        {"bones_not_array", R"({"bones": {"name": "a"}})", "bones", "expected an array, found an object"},
        {"slot_unknown_bone", WithSlot(R"({"name": "s", "bone": "tail", "shape": {"type": "rect", "w": 1, "h": 1}})"),
         "slots[0].bone", "unknown bone 'tail'"},
        {"slot_typo", WithSlot(R"({"name": "s", "bone": "root", "colour": "#ffffff"})"), "slots[0].colour",
         "unknown member 'colour'"},
        {"slot_no_shape", WithSlot(R"({"name": "s", "bone": "root"})"), "slots[0]", "missing member 'shape'"},
        {"bad_colour", WithSlot(R"({"name": "s", "bone": "root", "color": "#12345z", "shape": {"type": "rect", "w": 1,
         "h": 1}})"),
         "slots[0].color", "bad colour '#12345z'"},
        {"colour_out_of_range", WithSlot(R"({"name": "s", "bone": "root", "color": [1, 2, 0],
         "shape": {"type": "rect", "w": 1, "h": 1}})"),
         "slots[0].color[1]", "colour channels are 0..1"},
        {"order_fraction", WithSlot(R"({"name": "s", "bone": "root", "order": 1.5, "shape": {"type": "rect", "w": 1,
         "h": 1}})"),
         "slots[0].order", "expected a whole number"},
        {"unknown_shape", WithSlot(R"({"name": "s", "bone": "root", "shape": {"type": "star"}})"),
         "slots[0].shape.type", "unknown shape type 'star'"},
        {"rect_negative_width", WithSlot(R"({"name": "s", "bone": "root", "shape": {"type": "rect", "w": -1, "h": 1}})"),
         "slots[0].shape.w", "w must be above 0"},
        {"ellipse_two_segments", WithSlot(R"({"name": "s", "bone": "root", "shape": {"type": "ellipse", "rx": 1,
         "ry": 1, "segments": 2}})"),
         "slots[0].shape.segments", "3 to 256 segments"},
        {"polygon_odd_count", WithSlot(R"({"name": "s", "bone": "root", "shape": {"type": "polygon",
         "points": [0, 0, 1, 0, 1]}})"),
         "slots[0].shape.points", "at least 3 points"},
        {"polygon_crossing", WithSlot(R"({"name": "s", "bone": "root", "shape": {"type": "polygon",
         "points": [0, 0, 10, 10, 10, 0, 0, 10]}})"),
         "slots[0].shape.points", "crosses itself"},
        {"sprite_without_image", WithSlot(R"({"name": "s", "bone": "root", "shape": {"type": "sprite", "w": 1,
         "h": 1}})"),
         "slots[0].shape", "missing member 'image'"},
        {"unknown_property", WithTimeline(R"({"bone": "root", "property": "spin", "keys": [{"time": 0, "value": 1}]})"),
         "animations[0].timelines[0].property", "unknown property 'spin'"},
        {"timeline_unknown_bone",
         WithTimeline(R"({"bone": "tail", "property": "rotate", "keys": [{"time": 0, "value": 1}]})"),
         "animations[0].timelines[0].bone", "unknown bone 'tail'"},
        {"translate_number",
         WithTimeline(R"({"bone": "root", "property": "translate", "keys": [{"time": 0, "value": 3}]})"),
         "animations[0].timelines[0].keys[0].value", "expected [x, y], found a number"},
        {"rotate_array",
         WithTimeline(R"({"bone": "root", "property": "rotate", "keys": [{"time": 0, "value": [1, 2]}]})"),
         "animations[0].timelines[0].keys[0].value", "bad number: expected a number, found an array"},
        {"unknown_curve", WithTimeline(R"({"bone": "root", "property": "rotate", "keys": [{"time": 0, "value": 1,
         "curve": "bouncy"}]})"),
         "animations[0].timelines[0].keys[0].curve", "unknown curve 'bouncy'"},
        {"keys_out_of_order", WithTimeline(R"({"bone": "root", "property": "rotate", "keys": [{"time": 1, "value": 1},
         {"time": 0.5, "value": 2}]})"),
         "animations[0].timelines[0].keys[1].time", "out of time order"},
        {"no_keys", WithTimeline(R"({"bone": "root", "property": "rotate", "keys": []})"),
         "animations[0].timelines[0].keys", "at least one key"},
        {"key_past_duration",
         WithTimeline(R"({"bone": "root", "property": "rotate", "keys": [{"time": 3, "value": 1}]})",
                      R"(, "duration": 2)"),
         "animations[0].duration", "a key at 3 is past the duration 2"},
        {"second_timeline", WithTimeline(R"({"bone": "root", "property": "rotate", "keys": [{"time": 0, "value": 1}]},
         {"bone": "root", "property": "rotate", "keys": [{"time": 0, "value": 2}]})"),
         "animations[0].timelines[1]", "second rotate timeline"},
        {"polygon_of_1025_points", WithSlot(R"({"name": "s", "bone": "root", "shape": {"type": "polygon", "points": [)" +
                                                PolygonPoints(1025) + "]}}"),
         "slots[0].shape.points", "a polygon has at most 1024 points (found 1025)"},
        // Each number is in range, but a pose multiplies them: the first bone that can go past the reach is named.
        {"setup_scales_multiply_past_reach", TwoBoneRig("1e6", "1e6"), "bones[0]",
         "bone 'arm' reaches 1.41e+12 units from the rig's origin in the setup pose (scales multiply and offsets add "
         "up down its chain of 2 bones); a posed rig stays within 1e+09 units"},
        {"scale_key_past_any_float",
         WithTimeline(R"({"bone": "root", "property": "scale", "keys": [{"time": 0, "value": [1, 1e39]}]})"),
         "animations[0].timelines[0].keys[0].value[1]", "bad number: 1e+39 is out of range"},
        {"name_with_a_line_break", WithBones(R"({"name": "a\nb\u0007"}, {"name": "a\nb\u0007"})"), "bones[1].name",
         R"(a second bone named 'a\nb\x07')"},
        {"negative_scales_count_too", TwoBoneRig("-1e6", "-1e6"), "bones[0]", "bone 'arm' reaches 1.41e+12 units"},
        {"animation_scales_past_reach",
         TwoBoneRig("1", "1", R"({"bone": "root", "property": "scale", "keys": [{"time": 0, "value": 1e6}]},
             {"bone": "arm", "property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": [-1e6, 2]}]})"),
         "animations[1]", "animation 'grow' can carry bone 'arm' 1.41e+12 units from the rig's origin"},
        {"animation_moves_a_scaled_bone_past_reach",
         TwoBoneRig("1e4", "1",
                    R"({"bone": "arm", "property": "translate", "keys": [{"time": 1, "value": [0, 1e6]}]})"),
         "animations[1]", "can carry bone 'arm' 1e+10 units"},
        {"loop_string", WithTimeline(R"({"bone": "root", "property": "rotate", "keys": [{"time": 0, "value": 1}]})",
                                     R"(, "loop": "yes")"),
         "animations[0].loop", "expected true or false, found a string"},
    };
}

TEST(RigParser, RejectsBrokenFilesNamingFileLocationAndReason) {
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.name);
        RigLoadResult r = ParseRig(c.json, "broken.json");
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error().kind, ErrorKind::Format);
        EXPECT_EQ(r.error().location, c.location);
        EXPECT_NE(r.error().reason.find(c.reason), std::string::npos) << r.error().reason;
        // The message is file, location and reason joined by ": ". With no location that part goes
        // together with its separator, giving "broken.json: missing member 'bones'" and no doubled
        // colon.
        std::string prefix = "broken.json: " + (c.location.empty() ? "" : c.location + ": ");
        EXPECT_EQ(r.error().message, prefix + r.error().reason);
        // The case that tests this is the bone name with a line break in it: the JSON escape
        // becomes a real newline when parsed, and the message has to write it out as an escape
        // again.
        EXPECT_EQ(r.error().message.find('\n'), std::string::npos) << "one line";
    }
}

TEST(RigParser, KeepsARigThatStaysWithinReachAndItPosesFinite) {
    // The arm lands about 6e8 units out at the end of "grow": inside the reach, so kept, and drawn there.
    RigLoadResult r = ParseRig(
        TwoBoneRig("3e4", "1e4", R"({"bone": "root", "property": "scale", "keys": [{"time": 1, "value": 2}]})"),
        "Long.json");
    ASSERT_TRUE(r) << r.error().message;
    RigPose pose(*r);
    // Index 1 is "grow", sampled at its last key, where the root's scale is 3e4 * 2 = 6e4: a scale
    // key multiplies the setup scale and does not replace it.
    pose.Sample((*r)->Animations()[1], 1, false);
    DrawList list;
    RigDrawParams params;
    // Two pixels per unit, y flipped to point down, and the rig's origin at pixel (640, 360).
    params.rigToPixels = {2, 0, 0, -2, 640, 360};
    TessellateRig(pose, params, list);
    ASSERT_EQ(list.vertices.size(), 4u);
    float farthest = 0;
    for (const auto& v : list.vertices) {
        // Finiteness is checked before the maximum because std::max(farthest, NaN) returns
        // farthest, which would hide a NaN.
        ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
        farthest = std::max(farthest, std::fabs(v.position.x));
    }
    // The far edge lies at 6e4 * (10 + 1e4 * 1): the arm's offset plus half the rect's width times
    // the arm's scale, about 6.006e8 units or 1.2e9 pixels. The tolerance absorbs the 640 pixel
    // shift and float rounding, whose step is 128 at this size.
    EXPECT_NEAR(farthest, 2 * 6e4 * (1e4 + 10), 1e6);
}

TEST(RigParser, EveryCutOfAValidFileIsATruncationError) {
    const std::string text = TESTER_RIG;
    // Stops one short of the full length. The text ends exactly at its closing brace, so each
    // shorter cut leaves the document open; a trailing newline in TESTER_RIG would make the last
    // cut valid and fail the test.
    for (size_t n = 0; n < text.size(); ++n) {
        RigLoadResult r = ParseRig(std::string_view(text).substr(0, n), "cut.json");
        ASSERT_FALSE(r) << "cut at " << n;
        // rfind with position 0 matches only at the start, so this is a "starts with" test. Cuts
        // inside a string, a number or the word false must count as truncation too, not as bad
        // JSON or a missing member.
        ASSERT_EQ(r.error().reason.rfind("truncated file", 0), 0u) << "cut at " << n << ": " << r.error().message;
    }
    EXPECT_TRUE(ParseRig(text, "whole.json"));
}

TEST(RigParser, LoadsFilesAndReportsUnreadableOnes) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("bs_rig_parser_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path good = dir / "Tester.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(good) << TESTER_RIG;

    RigLoadResult r = LoadRigFile(good);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ((*r)->AssetPath(), good.string());
    EXPECT_EQ((*r)->Bones().size(), 4u);

    RigLoadResult missing = LoadRigFile(dir / "Nobody.json");
    EXPECT_FALSE(missing);
    // A file that cannot be opened has no place inside it to name, so the message is just the path
    // and the reason.
    EXPECT_EQ(missing.error().message, (dir / "Nobody.json").string() + ": cannot open the file");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace bs::test
