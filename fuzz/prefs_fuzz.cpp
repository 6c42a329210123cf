// A preferences file: whatever it holds, what the game reads from it reads back the same after a save.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "engine/io/Prefs.h"
#include "fuzz/FuzzHarness.h"

namespace {
std::filesystem::path g_file;
bs::LogCapture* g_log = nullptr;  // lives as long as the process: the log outlives every input
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/bs-fuzz-prefs-XXXXXX";
    g_file = std::filesystem::path(mkdtemp(folder)) / "prefs.json";
    g_log = new bs::LogCapture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    // The member names the file offers; the store may keep or drop each.
    std::vector<std::string> keys{"ShowRate"};
    bs::Json doc;
    std::string error;
    if (bs::ParseJson(bs::fuzz::Text(data, size), doc, error) && doc.is_object())
        for (auto it = doc.begin(); it != doc.end() && keys.size() < 64; ++it) keys.push_back(it.key());

    bs::Prefs first(g_file.string());
    first.SetInt("fuzz.probe", 7);
    FUZZ_CHECK(first.Save(), "the store saves");
    bs::Prefs second(g_file.string());
    FUZZ_CHECK(second.GetInt("fuzz.probe") == 7, "a saved value reads back");
    for (auto& k : keys) {
        FUZZ_CHECK(first.HasKey(k) == second.HasKey(k), "a saved key reads back");
        FUZZ_CHECK(first.GetInt(k, -1) == second.GetInt(k, -1), "a saved number reads back");
        FUZZ_CHECK(first.GetString(k, "?") == second.GetString(k, "?"), "a saved text reads back");
    }
    g_log->Clear();
    return 0;
}
