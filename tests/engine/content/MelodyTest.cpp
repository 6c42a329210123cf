/*
 * Pins down both directions of the melody JSON format: what the writer emits, what the reader
 * accepts and how it refuses the rest. Writer tests send a melody through MelodyToJson and either
 * read it back with MelodyFromJson or look at the raw text, so a mistake shared by both sides can
 * still show. Reader tests feed literal text and inspect the Result, whose error carries a kind, a
 * message and a location. The tests share no state and can run in any order.
 */
#include "engine/content/Melody.h"

#include <gtest/gtest.h>

#include "engine/io/Json.h"

namespace bs::content {
namespace {

TEST(MelodyJson, RoundTripsExactly) {
    // 1.0 / 3.0 and 0.1 + 0.2 have no short decimal form. Since the comparison is exact, the
    // writer must print enough digits to restore the same double; 0.3 in place of
    // 0.30000000000000004 would fail. The last case keeps an empty note list valid.
    const std::vector<Melody> cases = {
        {"Skripka", 120, {{0.0, 0.5, 60}, {0.25, 0.125, 64}, {7.875, 0.1, 96}}},
        {"With \"quotes\" and \\ and \n", 97.5, {{1.0 / 3.0, 0.1 + 0.2, 0}}},
        {"Empty", 120, {}},
    };
    for (const auto& m : cases) EXPECT_EQ(MelodyFromJson(MelodyToJson(m)).value(), m) << MelodyToJson(m);
}

TEST(MelodyJson, WritesTheAgreedShape) {
    Json v;
    std::string error;
    ASSERT_TRUE(ParseJson(MelodyToJson({"Tuba", 120, {{0.5, 0.25, 36}}}), v, error)) << error;
    ASSERT_TRUE(v.is_object());
    EXPECT_EQ(v["instrument"], "Tuba");
    EXPECT_EQ(v["tempo"], 120);
    const Json& notes = v["notes"];
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]["onset"], 0.5);
    EXPECT_EQ(notes[0]["length"], 0.25);
    EXPECT_EQ(notes[0]["note"], 36);
}

TEST(MelodyJson, RejectsBadDocumentsWithAReason) {
    struct Case {
        const char* json;
        const char* reason;
        const char* pointer;  // where the melody is at fault
    };
    // A missing member is located at the object that lacks it, so a note without "note" gives
    // /notes/0, and an empty pointer means the document itself. A wrong type points at the member.
    // An onset or length out of range points at the whole note, but a pitch of 128 at
    // /notes/0/note.
    const std::vector<Case> cases = {
        {R"([1, 2])", "not an object", ""},
        {R"({"tempo": 120, "notes": []})", "\"instrument\"", ""},
        {R"({"instrument": 5, "tempo": 120, "notes": []})", "not a string", "/instrument"},
        {R"({"instrument": "a", "notes": []})", "\"tempo\"", ""},
        {R"({"instrument": "a", "tempo": 0, "notes": []})", "positive", "/tempo"},
        {R"({"instrument": "a", "tempo": 120, "notes": {}})", "not an array", "/notes"},
        {R"({"instrument": "a", "tempo": 120, "notes": [{"onset": 0, "length": 1}]})", "notes[0] has no \"note\"", "/notes/0"},
        {R"({"instrument": "a", "tempo": 120, "notes": [{"onset": 0, "length": 1, "note": 60.5}]})", "whole number", "/notes/0/note"},
        {R"({"instrument": "a", "tempo": 120, "notes": [{"onset": 0, "length": 1, "note": 128}]})", "0..127", "/notes/0/note"},
        {R"({"instrument": "a", "tempo": 120, "notes": [{"onset": -1, "length": 1, "note": 60}]})", "onset >= 0", "/notes/0"},
        {R"({"instrument": "a", "tempo": 120, "notes": [{"onset": 0, "length": 0, "note": 60}]})", "length > 0", "/notes/0"},
        {R"({"instrument": "a", "tempo": 120, "notes": [{"onset": "0", "length": 1, "note": 60}]})", "not a number", "/notes/0/onset"},
        {R"({"instrument": "a", "tempo": 120, "notes": [)", "JSON", ""},
        // The reason does not depend on the order of the members: the tempo is judged before the notes.
        {R"({"notes": [5], "tempo": 0, "instrument": "a"})", "positive", "/tempo"},
        {R"({"instrument": "a", "tempo": 120, "notes": [{"onset": 0, "length": 1, "note": 60}, [1]]})",
         "notes[1] is not an object", "/notes/1"},
        {R"({"instrument": "a", "tempo": 120, "notes": [{"onset": {"x": 1}, "length": 1, "note": 60}]})",
         "notes[0].onset is not a number", "/notes/0/onset"},
        {R"({"instrument": ["a"], "tempo": 120, "notes": []})", "not a string", "/instrument"},
    };
    for (const auto& c : cases) {
        const Result<Melody> m = MelodyFromJson(c.json, "Tuba.json");
        ASSERT_FALSE(m) << "accepted: " << c.json;
        const Error& e = m.error();
        EXPECT_EQ(e.kind, ErrorKind::Format);
        // rfind with position 0 matches only at the start, so the file name passed in has to lead
        // the message.
        EXPECT_EQ(e.message.rfind("Tuba.json: melody: ", 0), 0u) << e.message;
        EXPECT_NE(e.message.find(c.reason), std::string::npos) << c.json << " -> " << e.message;
        EXPECT_EQ(e.location, c.pointer) << c.json;
    }
}

TEST(MelodyJson, SkipsMembersItDoesNotKnowAndTakesTheLastOfARepeatedOne) {
    const Result<Melody> m = MelodyFromJson(R"({"comment": {"notes": [1, {"deep": [[]]}]}, "instrument": "x",
        "tempo": 90, "notes": [{"onset": 9, "length": 1, "note": 1}], "instrument": "Tuba",
        "notes": [{"velocity": [1, 2], "onset": 0.5, "length": 0.25, "note": 36}], "extra": [true, null]})");
    ASSERT_TRUE(m) << m.error().message;
    // One note is expected, so the second "notes" array replaces the first and is not appended to
    // it. The "notes" nested inside "comment" must not count either.
    EXPECT_EQ(*m, (Melody{"Tuba", 90, {{0.5, 0.25, 36}}}));
}

// Melodies are read with the engine's JSON reader; what it refuses, a melody file may not hold either.
TEST(MelodyJson, RefusesWhatJsonDoesNotAllow) {
    const std::vector<const char*> bad = {
        "",       "{",         "[1,]",     "{\"a\" 1}", "01",     "+1",          "1.",         ".5",
        "1e",     "\"\\x\"",   "\"a",      "[1] 2",     "tru",    "\"\\ud800\"", "{\"a\":1,}", "\"\x01\"",
        "[1 2]",
    };
    for (const char* text : bad) {
        const Result<Melody> m = MelodyFromJson(text);
        ASSERT_FALSE(m) << text;
        // The wording shows that the parser refused the text. Valid JSON of the wrong shape, such
        // as [1, 2], fails later with "not an object".
        EXPECT_NE(m.error().message.find("melody: not valid JSON: "), std::string::npos) << m.error().message;
    }
    // Deep nesting is refused rather than recursing without bound.
    EXPECT_FALSE(MelodyFromJson(std::string(1000, '[') + std::string(1000, ']')));
}

TEST(MelodyJson, EscapesNamesItWrites) {
    const Melody m{"a\"b\\c\n\x01\t", 120, {}};
    EXPECT_NE(MelodyToJson(m).find(R"("a\"b\\c\n\u0001\t")"), std::string::npos) << MelodyToJson(m);
    EXPECT_EQ(MelodyFromJson(MelodyToJson(m)).value(), m);
}

}  // namespace
}  // namespace bs::content
