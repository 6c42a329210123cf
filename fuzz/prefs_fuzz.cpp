// A preferences file: whatever it holds, what the game reads from it reads back the same after a save, and
// a damaged one is kept byte for byte beside the new one.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Json.h"
#include "engine/io/JsonSalvage.h"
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
    // The member names the file offers, whole or damaged; the store may keep or drop each.
    std::vector<std::string> keys{"ShowRate"};
    bs::JsonSalvage salvage = bs::JsonSalvage::Read(bs::fuzz::Text(data, size));
    for (auto it = salvage.members.begin(); it != salvage.members.end() && keys.size() < 64; ++it)
        keys.push_back(it.key());
    const std::string damaged = g_file.string() + ".damaged";
    std::filesystem::remove(damaged);

    bs::Prefs first(g_file.string());
    first.SetInt("fuzz.probe", 7);
    FUZZ_CHECK(first.Save(), "the store saves");
    const bool told = g_log->Contains(bs::LogLevel::Warning, "is corrupt");
    FUZZ_CHECK(told == std::filesystem::exists(damaged), "a damaged file, and only one, is kept at the save");
    if (told) {
        std::optional<std::string> kept = bs::ReadFile(damaged);
        FUZZ_CHECK(kept && *kept == bs::fuzz::Text(data, size), "the damaged file is kept byte for byte");
    }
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
