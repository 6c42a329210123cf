/*
 * Exercises reading JSON through scene value views and building it with the writer, all in memory.
 * Root() wraps a parsed document, and Member() and At() hand out views of its parts, each knowing
 * its place as a JSON Pointer; a failed read throws that place with the reason. Text that does not
 * parse has no such places, so its errors give line, column and byte instead.
 */
#include <gtest/gtest.h>

#include "engine/io/JsonSceneValue.h"
#include "engine/io/JsonSceneWriter.h"

namespace bs {
namespace {

// The document is returned as a shared pointer so that views can hold on to it. Bad text fails the
// running test but still returns a document.
std::shared_ptr<const Json> Parse(std::string_view text) {
    auto doc = std::make_shared<Json>();
    std::string error;
    EXPECT_TRUE(ParseJson(text, *doc, error)) << error;
    return doc;
}

TEST(JsonSceneValueTest, ViewsReportKindsValuesAndPointerLocations) {
    auto root = JsonSceneValue::Root(Parse(R"({"nodes": [{"name": "A", "a/b": 1, "t~x": true, "n": null}], "z": 2.5})"));
    EXPECT_TRUE(root.IsObject());
    EXPECT_EQ(root.Location(), "");
    EXPECT_EQ(root.Keys(), (std::vector<std::string>{"nodes", "z"})) << "members keep file order";

    auto nodes = root.Member("nodes");
    ASSERT_TRUE(nodes);
    EXPECT_TRUE(nodes->IsArray());
    EXPECT_EQ(nodes->Size(), 1u);
    auto node = nodes->At(0);
    EXPECT_EQ(node->Location(), "/nodes/0");
    EXPECT_EQ(node->Member("name")->AsString(), "A");
    EXPECT_EQ(node->Member("name")->Location(), "/nodes/0/name");
    // In a JSON Pointer "/" separates steps, so a "/" inside a key is written "~1" and a "~" is
    // written "~0".
    EXPECT_EQ(node->Member("a/b")->Location(), "/nodes/0/a~1b");
    EXPECT_EQ(node->Member("t~x")->Location(), "/nodes/0/t~0x");
    EXPECT_TRUE(node->Member("t~x")->AsBool());
    EXPECT_TRUE(node->Member("n")->IsNull());
    EXPECT_DOUBLE_EQ(root.Member("z")->AsNumber(), 2.5);
    // An absent member gives a null pointer, whereas the member "n" above, present with the value
    // null, gives a view whose IsNull() is true.
    EXPECT_EQ(node->Member("absent"), nullptr);
    EXPECT_EQ(root.Member("z")->Member("x"), nullptr) << "a scalar has no members";
    EXPECT_EQ(root.Member("z")->Size(), 0u);
}

TEST(JsonSceneValueTest, MisreadsThrowWithTheValuesLocation) {
    auto root = JsonSceneValue::Root(Parse(R"({"list": [1, "two"]})"));
    auto list = root.Member("list");
    // Runs one read and compares both parts of the error exactly; a read that throws nothing
    // counts as a failure.
    auto expectError = [](auto&& read, const std::string& location, const std::string& reason) {
        try {
            read();
            ADD_FAILURE() << "no error for " << location;
        } catch (const SceneError& e) {
            EXPECT_EQ(e.Location(), location);
            EXPECT_EQ(e.Reason(), reason);
        }
    };
    expectError([&] { list->At(1)->AsNumber(); }, "/list/1", "expected a number, found a string");
    expectError([&] { list->At(0)->AsString(); }, "/list/0", "expected a string, found a number");
    expectError([&] { list->At(0)->AsBool(); }, "/list/0", "expected true or false, found a number");
    // The error carries the location of the array, as there is no element 2 to point at.
    expectError([&] { list->At(2); }, "/list", "index 2 is past the end of an array of 2");
    expectError([&] { root.At(0); }, "", "expected an array, found an object");
}

TEST(JsonSceneValueTest, AViewKeepsItsDocumentAlive) {
    // Declared outside the block so that it outlives the root view and the pointer from Parse();
    // it can be read afterwards only if it shares ownership of the document.
    std::unique_ptr<SceneValue> name;
    {
        auto root = JsonSceneValue::Root(Parse(R"({"name": "kept"})"));
        name = root.Member("name");
    }
    EXPECT_EQ(name->AsString(), "kept");
}

TEST(JsonSceneValueTest, SyntaxErrorsGiveLineColumnAndByteOffset) {
    struct Case {
        const char* text;
        const char* position;
    };
    const Case cases[] = {
        {"{\n  \"a\": 1,\n  \"b\": ,\n}", "line 3, column 8 (byte 19)"},
        {"[1, 2", "line 1, column 6 (byte 5)"},
        {"", "line 1, column 1 (byte 0)"},
    };
    for (auto& c : cases) {
        Json out;
        std::string error;
        EXPECT_FALSE(ParseJson(c.text, out, error)) << c.text;
        EXPECT_TRUE(error.starts_with(std::string(c.position) + ": syntax error")) << error;
    }
}

TEST(JsonSceneWriterTest, BuildsNestedValuesInOrder) {
    JsonSceneWriter w;
    w.BeginObject();
    w.Key("b");
    w.Number(1.5);
    w.Key("a");
    w.BeginArray();
    w.Bool(true);
    w.Null();
    w.String("x");
    // JSON has no infinity, so it comes out as null.
    w.Number(std::numeric_limits<double>::infinity());
    w.EndArray();
    w.EndObject();
    ASSERT_TRUE(w.Complete());
    // "b" stays ahead of "a", so keys keep the order they were written in and are not sorted.
    EXPECT_EQ(w.Value().dump(), R"({"b":1.5,"a":[true,null,"x",null]})");
}

TEST(JsonSceneWriterTest, MisuseIsReported) {
    auto misuse = [](auto&& steps) {
        // Each sequence gets a fresh writer, so a throw comes from its own steps: a key outside an
        // object, a value without a key, the wrong closing call, a second root value, a key left
        // without a value.
        JsonSceneWriter w;
        EXPECT_THROW(steps(w), std::logic_error);
    };
    misuse([](JsonSceneWriter& w) { w.Key("x"); });
    misuse([](JsonSceneWriter& w) {
        w.BeginObject();
        w.Number(1);
    });
    misuse([](JsonSceneWriter& w) {
        w.BeginArray();
        w.EndObject();
    });
    misuse([](JsonSceneWriter& w) {
        w.Number(1);
        w.Number(2);
    });
    misuse([](JsonSceneWriter& w) {
        w.BeginObject();
        w.Key("k");
        w.EndObject();
    });
}

}  // namespace
}  // namespace bs
