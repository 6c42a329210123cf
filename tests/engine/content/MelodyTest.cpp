#include "engine/content/Melody.h"

#include <gtest/gtest.h>

#include "engine/content/ContentError.h"
#include "engine/content/MiniJson.h"

namespace bs::content {
namespace {

TEST(MelodyJson, RoundTripsExactly) {
    const std::vector<Melody> cases = {
        {"Skripka", 120, {{0.0, 0.5, 60}, {0.25, 0.125, 64}, {7.875, 0.1, 96}}},
        {"With \"quotes\" and \\ and \n", 97.5, {{1.0 / 3.0, 0.1 + 0.2, 0}}},
        {"Empty", 120, {}},
    };
    for (const auto& m : cases) EXPECT_EQ(MelodyFromJson(MelodyToJson(m)), m) << MelodyToJson(m);
}

TEST(MelodyJson, WritesTheAgreedShape) {
    JsonValue v = ParseJson(MelodyToJson({"Tuba", 120, {{0.5, 0.25, 36}}}));
    ASSERT_TRUE(v.IsObject());
    EXPECT_EQ(v.Find("instrument")->String(), "Tuba");
    EXPECT_EQ(v.Find("tempo")->Number(), 120);
    const auto& notes = v.Find("notes")->Items();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Find("onset")->Number(), 0.5);
    EXPECT_EQ(notes[0].Find("length")->Number(), 0.25);
    EXPECT_EQ(notes[0].Find("note")->Number(), 36);
}

TEST(MelodyJson, RejectsBadDocumentsWithAReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {R"([1, 2])", "not an object"},
        {R"({"tempo": 120, "notes": []})", "\"instrument\""},
        {R"({"instrument": 5, "tempo": 120, "notes": []})", "not a string"},
        {R"({"instrument": "a", "notes": []})", "\"tempo\""},
        {R"({"instrument": "a", "tempo": 0, "notes": []})", "positive"},
        {R"({"instrument": "a", "tempo": 120, "notes": {}})", "not an array"},
        {R"({"instrument": "a", "tempo": 120, "notes": [{"onset": 0, "length": 1}]})", "notes[0] has no \"note\""},
        {R"({"instrument": "a", "tempo": 120, "notes": [{"onset": 0, "length": 1, "note": 60.5}]})", "whole number"},
        {R"({"instrument": "a", "tempo": 120, "notes": [{"onset": 0, "length": 1, "note": 128}]})", "0..127"},
        {R"({"instrument": "a", "tempo": 120, "notes": [{"onset": -1, "length": 1, "note": 60}]})", "onset >= 0"},
        {R"({"instrument": "a", "tempo": 120, "notes": [{"onset": 0, "length": 0, "note": 60}]})", "length > 0"},
        {R"({"instrument": "a", "tempo": 120, "notes": [{"onset": "0", "length": 1, "note": 60}]})", "not a number"},
        {R"({"instrument": "a", "tempo": 120, "notes": [)", "JSON"},
    };
    for (const auto& c : cases) {
        try {
            MelodyFromJson(c.json);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.json << " -> " << e.what();
        }
    }
}

TEST(MiniJson, ParsesValuesEscapesAndUnicode) {
    JsonValue v = ParseJson(R"( {"a": [true, false, null, -1.5e2, 0, 10],
                                 "s": "q\"b\\s\/\b\f\n\r\t \u00e9 \ud83c\udfb5", "o": {}} )");
    const auto& a = v.Find("a")->Items();
    ASSERT_EQ(a.size(), 6u);
    EXPECT_FALSE(a[0].IsNull());
    EXPECT_TRUE(a[2].IsNull());
    EXPECT_EQ(a[3].Number(), -150);
    EXPECT_EQ(a[5].Number(), 10);
    EXPECT_EQ(v.Find("s")->String(), "q\"b\\s/\b\f\n\r\t \xC3\xA9 \xF0\x9F\x8E\xB5");
    EXPECT_TRUE(v.Find("o")->IsObject());
    EXPECT_EQ(v.Find("missing"), nullptr);
}

TEST(MiniJson, RejectsWhatJsonDoesNotAllow) {
    const std::vector<const char*> bad = {
        "",       "{",         "[1,]",     "{\"a\" 1}", "01",     "+1",          "1.",         ".5",
        "1e",     "\"\\x\"",   "\"a",      "[1] 2",     "tru",    "\"\\ud800\"", "{\"a\":1,}", "\"\x01\"",
        "[1 2]",
    };
    for (const char* text : bad) EXPECT_THROW(ParseJson(text), ContentError) << text;
    // Deep nesting is refused rather than recursing without bound.
    EXPECT_THROW(ParseJson(std::string(1000, '[') + std::string(1000, ']')), ContentError);
    EXPECT_NO_THROW(ParseJson(std::string(20, '[') + std::string(20, ']')));
}

TEST(MiniJson, QuotesControlCharacters) {
    EXPECT_EQ(JsonQuote("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
    EXPECT_EQ(ParseJson(JsonQuote("a\"b\\c\n\x01\t")).String(), "a\"b\\c\n\x01\t");
}

}  // namespace
}  // namespace bs::content
