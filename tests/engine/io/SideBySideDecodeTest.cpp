// A file's load decodes the assets it names (and those its templates name) side by side once its fields are
// walked: each exactly once, whether the load is a scene's or a template's asked for at run time. (The
// probes' labels are plain strings the build never loads: every decode counted here is the reading's.)
#include <gtest/gtest.h>

#include <string>

#include "engine/io/FileSceneSource.h"
#include "engine/io/Resources.h"
#include "engine/io/TextAsset.h"
#include "tests/engine/io/IoTestUtil.h"

namespace bs {
namespace {

using test::Probe;
using test::TextLoads;

class SideBySideDecodeTest : public test::AssetsFixture {
protected:
    SideBySideDecodeTest() { FileSceneSource::Install(); }

    static std::string ProbeNamed(const std::string& name, const std::string& label) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "Probe", "_label": ")" + label + R"("}]})";
    }
};

TEST_F(SideBySideDecodeTest, EveryNamedAssetIsDecodedOnceByTheReading) {
    std::string nodes;
    for (int i = 0; i < 12; ++i) {
        Asset("notes/" + std::to_string(i) + ".txt", "note " + std::to_string(i));
        nodes += ProbeNamed("N" + std::to_string(i), "notes/" + std::to_string(i % 10) + ".txt") + ",";
    }
    Asset("notes/inner.txt", "inner");
    Asset("templates/Holder.json", R"({"nodes": [)" + ProbeNamed("Holder", "notes/inner.txt") + "]}");
    Asset("scenes/Band.json", R"({"nodes": [)" + nodes + R"({"template": "templates/Holder.json"}]})");

    ASSERT_TRUE(engine->Scenes().LoadScene("Band")) << (log->Entries().empty() ? "" : log->Entries()[0].message);
    EXPECT_EQ(TextLoads::count, 11) << "ten notes named twelve times and the template's one, each decoded once";
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

TEST_F(SideBySideDecodeTest, ATemplateLoadedAtRunTimeDecodesItsAssetsItself) {
    Asset("notes/a.txt", "a");
    Asset("notes/b.txt", "b");
    Asset("templates/Pair.json", R"({"nodes": [{"name": "Pair", "children": [)" + ProbeNamed("A", "notes/a.txt") + "," +
                                     ProbeNamed("B", "notes/b.txt") + "]}]}");
    ASSERT_NE(Resources::Instantiate("templates/Pair.json"), nullptr)
        << (log->Entries().empty() ? "" : log->Entries()[0].message);
    EXPECT_EQ(TextLoads::count, 2);
    ASSERT_NE(Resources::Instantiate("templates/Pair.json"), nullptr);
    EXPECT_EQ(TextLoads::count, 2) << "the second copy decodes nothing";
}

}  // namespace
}  // namespace bs
