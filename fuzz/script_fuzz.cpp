// A player script, and the same bytes split at NULs as a command line: accepted with finite numbers,
// or refused with a message fit for a terminal.
#include <cmath>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"
#include "fuzz/FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(bs::fuzz::Text(data, size));
    if (auto actions = bs::ParseScript(text)) {
        for (auto& a : *actions) {
            FUZZ_CHECK(std::isfinite(a.position.x) && std::isfinite(a.position.y), "finite positions");
            FUZZ_CHECK(std::isfinite(a.seconds) && a.seconds >= 0, "finite, non-negative times");
        }
    } else {
        FUZZ_CHECK(bs::fuzz::IsPrintable(actions.error().message), "a refused script says why in plain text");
    }

    std::vector<std::string> args;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\0') {
            args.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    if (auto options = bs::ParseCommandLine(args); !options)
        FUZZ_CHECK(!options.error().message.empty(), "a refused command line says why");
    return 0;
}
