/*
 * Feeds page query strings to ParseQueryOptions and checks which settings come out, which names
 * are turned away and which values fail the whole parse. A refused name is reported through the
 * optional second argument while parsing goes on, whereas a bad value for an accepted name gives
 * an error of kind Format. The last test checks the decoding of escapes, alone and then inside a
 * full query.
 */
#include <gtest/gtest.h>

#include "app/QueryOptions.h"

namespace bs {
namespace {

TEST(QueryOptionsTest, TakesThePageOptionsThroughTheCommandLineChecks) {
    std::vector<std::string> ignored;
    auto o = ParseQueryOptions("?scene=Christmas&window=800x600&fullscreen&utm_source=mail&headless&data-dir=%2Fetc",
                               &ignored);
    ASSERT_TRUE(o) << o.error().message;
    EXPECT_EQ(o->scene, "Christmas");
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 600);
    EXPECT_TRUE(o->fullscreen);
    // What a page must not be told to do (run offscreen, write elsewhere) is left out, not obeyed.
    EXPECT_FALSE(o->headless);
    EXPECT_FALSE(o->dataDir);
    // The vectors are compared in order, so the refused names must be listed as they stand in the
    // query, without their values.
    EXPECT_EQ(ignored, (std::vector<std::string>{"utm_source", "headless", "data-dir"}));

    auto plain = ParseQueryOptions("");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scene, "");
    EXPECT_FALSE(plain->fullscreen);
    // The banner's descriptor may come from this machine's own server only (a developer's, the test's).
    struct Promo {
        const char* query;
        const char* taken;  // "" when ignored
    };
    for (const Promo& p : {Promo{"promotion-url=http%3A%2F%2F127.0.0.1%3A8123%2FBannerInfo.json",
                                 "http://127.0.0.1:8123/BannerInfo.json"},
                           Promo{"promotion-url=http://localhost/BannerInfo.json", "http://localhost/BannerInfo.json"},
                           Promo{"promotion-url=https://elsewhere.example/BannerInfo.json", ""},
                           Promo{"promotion-url=http://127.0.0.1.elsewhere.example/x.json", ""},
                           Promo{"promotion-url=http://localhostile.example/x.json", ""}, Promo{"promotion-url", ""}}) {
        std::vector<std::string> left;
        auto withPromo = ParseQueryOptions(p.query, &left);
        ASSERT_TRUE(withPromo) << p.query;
        EXPECT_EQ(withPromo->promotionUrl.value_or(""), p.taken) << p.query;
        EXPECT_EQ(left.size(), *p.taken ? 0u : 1u) << p.query;
    }
    // The empty pieces left by the two trailing ampersands must not count as errors.
    auto notFull = ParseQueryOptions("fullscreen=0&&");
    ASSERT_TRUE(notFull);
    EXPECT_FALSE(notFull->fullscreen);
}

TEST(QueryOptionsTest, RefusesBadValuesWithTheReason) {
    // In the last entry the scene is fine but the window has no height, so one bad value must sink
    // the whole query.
    const char* bad[] = {"scene", "scene=", "window=0x600", "window=big", "scene=Sea&window=800"};
    for (const char* q : bad) {
        auto o = ParseQueryOptions(q);
        ASSERT_FALSE(o) << q;
        EXPECT_EQ(o.error().kind, ErrorKind::Format) << q;
        EXPECT_FALSE(o.error().message.empty()) << q;
    }
}

TEST(QueryOptionsTest, DecodesEscapesAndKeepsBrokenOnes) {
    struct Case {
        const char* in;
        // An escaped plus (%2B) stays a plus while a bare one becomes a space, so plus signs must
        // not be replaced after unescaping.
        const char* out;
    } cases[] = {{"New%20York+2", "New York 2"},
                 {"%41%62", "Ab"},
                 {"100%", "100%"},
                 {"%4", "%4"},
                 {"%zz", "%zz"},
                 {"a%2Bb+c", "a+b c"}};
    for (auto& c : cases) EXPECT_EQ(DecodeQueryComponent(c.in), c.out) << c.in;
    auto o = ParseQueryOptions("scene=New%59ork");
    ASSERT_TRUE(o) << o.error().message;
    EXPECT_EQ(o->scene, "NewYork");
}

}  // namespace
}  // namespace bs
