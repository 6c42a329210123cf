// The browser build's floating-point from_chars/to_chars (web/compat/charconv) checked against this
// machine's standard library, which has the real ones.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#define BS_WEB_COMPAT_TESTING
#include "web/compat/charconv"

namespace {

// Runs each text through both parsers as double and as float; error code and value must agree, and
// for double also the number of characters consumed.
TEST(CharconvCompatTest, ParsesLikeTheStandard) {
    // The standard parser rejects a leading plus or space, reads only the 0 of "0x10", and stops
    // after the 1 of "1e" because an exponent without digits is not part of the number.
    const char* inputs[] = {"1.5",      "-0.25",
                            "+1",       " 1",
                            "1e400",    "1e-400",
                            "0x10",     "-0x1p3",
                            "abc",      "3.14xyz",
                            "-",        "inf",
                            "-nan",     "1e-5",
                            ".5",       "5.",
                            "1e",       "1e+",
                            "00012",    "-0",
                            "1e308",    "2.2250738585072014e-308",
                            "4.9e-324", ""};
    for (const char* s : inputs) {
        const char* end = s + std::strlen(s);
        // No input parses to -7, so it shows whether a failed parse left the output alone: after
        // "abc" both must still hold -7.
        double expect = -7, got = -7;
        auto want = std::from_chars(s, end, expect);
        auto have = bs::web_compat::ParseFloat(s, end, got);
        EXPECT_EQ(int(have.ec), int(want.ec)) << s;
        EXPECT_EQ(have.ptr - s, want.ptr - s) << s;
        // NaN never equals itself, so it needs its own check.
        if (std::isnan(expect)) {
            EXPECT_TRUE(std::isnan(got)) << s;
        } else {
            EXPECT_EQ(got, expect) << s;
        }
        // Float has its own range limits: "1e308" fits a double but is out of range here.
        float fexpect = -7, fgot = -7;
        auto fwant = std::from_chars(s, end, fexpect);
        auto fhave = bs::web_compat::ParseFloat(s, end, fgot);
        EXPECT_EQ(int(fhave.ec), int(fwant.ec)) << s << " as float";
        if (!std::isnan(fexpect)) {
            EXPECT_EQ(fgot, fexpect) << s << " as float";
        }
    }
}

TEST(CharconvCompatTest, WritesTheShortestTextLikeTheStandard) {
    // The standard picks the shorter of fixed and scientific, and fixed on a tie: 100000 becomes
    // 1e+05, five characters against six, while 0.000123 stays as it is because 1.23e-04 also
    // takes eight.
    const double values[] = {0.1,
                             100000,
                             1e20,
                             123.456,
                             1.0 / 3,
                             -0.0,
                             5e-324,
                             1e16,
                             12345678,
                             0.000123,
                             1e-7,
                             1e300,
                             2.5,
                             -1e22,
                             9.5367431640625e-07,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity()};
    for (double v : values) {
        char want[64], have[64];
        auto w = std::to_chars(want, want + sizeof want, v);
        // 17 significant digits are enough to identify any double, and 9 any float.
        auto h = bs::web_compat::FormatShortest(have, have + sizeof have, v, 17);
        EXPECT_EQ(std::string(have, h.ptr), std::string(want, w.ptr));
        float f = float(v);
        auto fw = std::to_chars(want, want + sizeof want, f);
        // The float is widened for the call, yet the text must be the shortest for the float: 0.1f
        // has to give 0.1, not the longer digits of the widened double.
        auto fh = bs::web_compat::FormatShortest(have, have + sizeof have, double(f), 9);
        EXPECT_EQ(std::string(have, fh.ptr), std::string(want, fw.ptr)) << "float " << v;
    }
    // 123.5 needs five characters and only three fit, so the call must report the error.
    char tiny[3];
    auto r = bs::web_compat::FormatShortest(tiny, tiny + sizeof tiny, 123.5, 17);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
}

}  // namespace
