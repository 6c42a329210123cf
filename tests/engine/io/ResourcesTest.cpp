#include <gtest/gtest.h>

#include "engine/io/Resources.h"
#include "tests/engine/io/IoTestUtil.h"

namespace bs {
namespace {

using test::TextAsset;
using test::TextLoads;

TEST(ResourcesPathTest, PathsAreNormalisedOrRejected) {
    struct Case {
        const char* path;
        // Decides which output is checked: a non-null value means the path must be accepted, and
        // reason is then not compared.
        const char* normalized;  // null: rejected
        const char* reason;
    };
    // In "sprites/./b/../a.png" the '.' is dropped and '..' cancels b, leaving sprites/a.png. In
    // "sprites/../../secret.txt" the first '..' uses up sprites and the second has nothing left to
    // cancel, so the path is rejected although it starts inside the folder.
    const Case cases[] = {
        {"sprites/a.png", "sprites/a.png", ""},
        {"sprites/./b/../a.png", "sprites/a.png", ""},
        {"sprites//a.png", "sprites/a.png", ""},
        {"/etc/passwd", nullptr, "absolute paths are not allowed"},
        {"C:/game/a.png", nullptr, "absolute paths are not allowed"},
        {"../secret.txt", nullptr, "'..' leads out of the assets folder"},
        {"sprites/../../secret.txt", nullptr, "'..' leads out of the assets folder"},
        {"sprites\\a.png", nullptr, "asset paths use '/', not '\\'"},
        {"", nullptr, "the path is empty"},
        {"./.", nullptr, "the path names no file"},
    };
    for (auto& c : cases) {
        std::string normalized, error;
        bool ok = Resources::CheckPath(c.path, normalized, error);
        EXPECT_EQ(ok, c.normalized != nullptr) << c.path;
        if (ok)
            EXPECT_EQ(normalized, c.normalized) << c.path;
        else
            EXPECT_EQ(error, c.reason) << c.path;
    }
}

class ResourcesTest : public test::AssetsFixture {};

TEST_F(ResourcesTest, FindSearchesTheRootsInOrder) {
    test::TempDir second;
    Asset("both.txt", "first");
    second.Write("both.txt", "second");
    second.Write("only/second.txt", "x");
    // The order given here is the search order: both.txt exists in both folders and must come from
    // the first.
    Resources::SetRoots({assets.Path(), second.Path()});

    EXPECT_EQ(Resources::Find("both.txt"), assets / "both.txt");
    // The '..' stays inside the assets, so the path is reduced to only/second.txt; the first root
    // lacks that file and the search goes on to the second.
    EXPECT_EQ(Resources::Find("only/../only/second.txt"), second / "only/second.txt");
    EXPECT_EQ(Resources::Find("missing.txt"), "");
    EXPECT_TRUE(log->Entries().empty()) << "a missing file is an answer, not an error";

    EXPECT_EQ(Resources::Find("/etc/passwd"), "");
    // Uses the second folder's real name, so that where both temporary folders share a parent this
    // path would lead to an existing file. It has to fail because of its form, not because nothing
    // is there.
    EXPECT_EQ(Resources::Find("../" + std::filesystem::path(second.Path()).filename().string() + "/both.txt"), "");
    // Exactly the two rejected paths are logged; the missing file before them added nothing.
    ASSERT_EQ(log->Count(LogLevel::Error), 2u);
    EXPECT_EQ(log->Entries()[0].message, "Resources: bad asset path '/etc/passwd': absolute paths are not allowed");
}

// A build that converted its sounds ships "x.ogg" where the scenes name "x.wav".
TEST_F(ResourcesTest, AStandInIsFoundUnderTheNameItStandsFor) {
    // The first extension is the one asked for, the second the one that may be found in its place.
    Resources::AllowStandIn(".wav", ".ogg");
    test::TempDir second;
    Asset("loops/OnlyOgg.ogg", "ogg");
    Asset("loops/Both.wav", "wav");
    Asset("loops/Both.ogg", "ogg");
    second.Write("loops/Both.wav", "later wav");
    second.Write("loops/EarlierOgg.wav", "later wav");
    Asset("loops/EarlierOgg.ogg", "ogg");
    Asset("loops/Picture.ogg", "not a picture");
    // Without this file the ".wav" case would pass for the wrong reason: replacing the extension
    // gives ".ogg", which exists, and must still not be used.
    Asset(".ogg", "a name of its own");
    Resources::SetRoots({assets.Path(), second.Path()});

    struct Case {
        const char* asked;
        // A std::string because the expected paths are built from the temporary folder's location
        // at run time.
        std::string found;  // empty: not found
    };
    const Case cases[] = {
        {"loops/OnlyOgg.wav", assets / "loops/OnlyOgg.ogg"},
        {"loops/./OnlyOgg.wav", assets / "loops/OnlyOgg.ogg"},
        {"loops/OnlyOgg.ogg", assets / "loops/OnlyOgg.ogg"},        // asked for by its own name
        {"loops/Both.wav", assets / "loops/Both.wav"},              // the named file first
        {"loops/EarlierOgg.wav", assets / "loops/EarlierOgg.ogg"},  // in each root: the first root wins
        {"loops/Picture.png", ""},                                  // only the extension it stands for
        {"loops/Missing.wav", ""},
        {".wav", ""},  // no name left to stand in for
    };
    for (auto& c : cases) {
        std::string error;
        // This overload hands the reason back in error; the zero error count at the end of the
        // test shows that it does not log it as well.
        EXPECT_EQ(Resources::Find(c.asked, error), c.found) << c.asked;
        if (c.found.empty()) {
            EXPECT_NE(error.find("not found"), std::string::npos) << c.asked << ": " << error;
        }
    }

    // Loaded and cached under the name asked for: both names give the same one file's asset.
    auto byWav = Resources::Load<TextAsset>("loops/OnlyOgg.wav");
    ASSERT_TRUE(byWav);
    EXPECT_EQ(byWav->text, "ogg");
    EXPECT_EQ(byWav->path, "loops/OnlyOgg.wav");
    EXPECT_EQ(Resources::Load<TextAsset>("loops/OnlyOgg.wav"), byWav);
    // The second Load was answered from the cache, so the loader ran once for the two requests.
    EXPECT_EQ(TextLoads::count, 1);
    EXPECT_TRUE(Resources::IsCached(typeid(TextAsset), "loops/OnlyOgg.wav"));
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

TEST_F(ResourcesTest, DefaultRootsStartWithTheEnvironmentsFolder) {
    test::TempDir env;
    test::ScopedEnv set("BS_ASSETS_DIR", env.Path());
    Resources::UseDefaultRoots();
    std::vector<std::string> roots = Resources::Roots();
    // At least the environment's folder and the authored assets; other roots may lie between them,
    // so only the two ends are compared.
    ASSERT_GE(roots.size(), 2u);
    EXPECT_EQ(roots.front(), env.Path());
    EXPECT_EQ(roots.back(), std::string(BS_SOURCE_DIR) + "/assets") << "authored assets come last";

    test::ScopedEnv unset("BS_ASSETS_DIR", std::nullopt);
    // The variable takes effect when the default roots are worked out, so they have to be set
    // again before the change can show.
    Resources::UseDefaultRoots();
    EXPECT_NE(Resources::Roots().front(), env.Path());
}

TEST_F(ResourcesTest, TheCacheReturnsTheSameAssetUntilUnloaded) {
    Asset("sounds/a.txt", "aaa");
    auto first = Resources::Load<TextAsset>("sounds/a.txt");
    // Spelled differently on purpose: the cache key is the normalised path, so this finds the
    // asset already loaded and the count stays at 1.
    auto again = Resources::Load<TextAsset>("sounds/./a.txt");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, again);
    EXPECT_EQ(TextLoads::count, 1);
    EXPECT_EQ(first->AssetPath(), "sounds/a.txt") << "the loader learns the normalised path";

    // An asset counts as unused only when nobody outside the cache holds it. Dropping one of the
    // two pointers therefore unloads nothing; dropping the second lets UnloadUnused remove the
    // asset and return 1.
    again.reset();
    EXPECT_EQ(Resources::UnloadUnused(), 0u) << "still held";
    first.reset();
    EXPECT_EQ(Resources::UnloadUnused(), 1u);
    EXPECT_FALSE(Resources::IsCached(typeid(TextAsset), "sounds/a.txt"));
    // The cache entry is gone, so this reads the file anew and brings the count to 2.
    EXPECT_TRUE(Resources::Load<TextAsset>("sounds/a.txt"));
    EXPECT_EQ(TextLoads::count, 2);
}

TEST_F(ResourcesTest, FailuresAreLoggedAndNotCached) {
    // The test loader refuses this text, which gives a file that exists but fails to load.
    Asset("sounds/b.txt", "broken for now");
    EXPECT_EQ(Resources::Load<TextAsset>("sounds/b.txt"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("sounds/none.txt"), nullptr);
    // A type local to this test, so no loader can be registered for it. The path is that of an
    // existing file, which leaves the type as the cause of the failure.
    struct Unloadable {};
    EXPECT_EQ(Resources::Load<Unloadable>("sounds/b.txt"), nullptr);
    // One error for each failed call, in call order; the indexed checks below rely on that.
    ASSERT_EQ(log->Count(LogLevel::Error), 3u);
    EXPECT_EQ(log->Entries()[0].message, "Resources: asset 'sounds/b.txt' could not be loaded: the text is broken");
    EXPECT_EQ(log->Entries()[1].message, "Resources: asset 'sounds/none.txt' not found");
    EXPECT_EQ(log->Entries()[2].message, "Resources: no loader is registered for the asset 'sounds/b.txt'");

    // Replaces the file under the same path. Had the earlier failure been cached, the next Load
    // would still return null.
    Asset("sounds/b.txt", "fixed");
    auto fixed = Resources::Load<TextAsset>("sounds/b.txt");
    ASSERT_TRUE(fixed) << "a failed load is tried again";
    EXPECT_EQ(fixed->text, "fixed");
}

TEST_F(ResourcesTest, ConcurrentLoadsOfOnePathShareOneAsset) {
    Asset("sounds/c.txt", "ccc");
    // Sized before the threads start, so each thread writes its own element without a lock and the
    // vector never reallocates under them.
    std::vector<std::shared_ptr<const TextAsset>> got(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] {
            std::string error;
            got[i] = std::static_pointer_cast<const TextAsset>(Resources::TryLoad(typeid(TextAsset), "sounds/c.txt", error));
        });
    // The results may be read only after every thread has been joined.
    for (auto& t : threads) t.join();
    ASSERT_TRUE(got[0]);
    // Compares pointers, not text: threads that miss the cache together must still end up with one
    // shared object. How often the loader ran is not checked.
    for (auto& g : got) EXPECT_EQ(g, got[0]);
}

TEST_F(ResourcesTest, ListMergesTheRootsFolders) {
    test::TempDir second;
    Asset("scenes/B.json", "{}");
    // Written after B.json and also present in the second root, yet expected first and only once:
    // the list is sorted and has no duplicates.
    Asset("scenes/A.json", "{}");
    Asset("scenes/skip.txt", "");
    second.Write("scenes/A.json", "{}");
    second.Write("scenes/C.json", "{}");
    Resources::SetRoots({assets.Path(), second.Path()});
    // The names keep the folder in front, so they have the form of asset paths; skip.txt falls to
    // the extension filter.
    EXPECT_EQ(Resources::List("scenes", ".json"),
              (std::vector<std::string>{"scenes/A.json", "scenes/B.json", "scenes/C.json"}));
    // A folder that exists in no root gives an empty list.
    EXPECT_TRUE(Resources::List("nowhere", ".json").empty());
}

}  // namespace
}  // namespace bs
