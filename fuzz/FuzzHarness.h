#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Every harness defines LLVMFuzzerTestOneInput; the fuzzing build links it with libFuzzer, the test build
// with replay_main.cpp, which feeds it the seed corpus and the regression inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A loader's promise beyond what the sanitizers see (an accepted clip has finite samples, an accepted
// rig poses to finite vertices...). A broken promise aborts, so the fuzzer keeps the input.
#define FUZZ_CHECK(condition, what)                                                           \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "broken promise: %s (%s:%d)\n", what, __FILE__, __LINE__); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

namespace bs::fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// One message a person reads in a terminal: printable ASCII (tabs and line breaks allowed).
inline bool IsPrintable(std::string_view message) {
    for (unsigned char c : message)
        if ((c < 0x20 && c != '\n' && c != '\t') || c >= 0x7f) return false;
    return true;
}

}  // namespace bs::fuzz
