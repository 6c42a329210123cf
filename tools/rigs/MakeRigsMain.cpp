// bs_make_rigs <output folder> [rig names...]: writes <name>.json for every musician (in
// CharacterType order) and the loading note, or only the named ones. Same sources, same bytes.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "engine/io/AtomicFile.h"
#include "tools/rigs/Musicians.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [rig names...]\n", argv[0]);
        return 2;
    }
    fs::path out = argv[1];
    std::set<std::string> only(argv + 2, argv + argc);
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "bs_make_rigs: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    int written = 0;
    for (const auto& recipe : bs::rigs::AllRigs()) {
        if (!only.empty() && !only.count(recipe.name)) continue;
        std::string text;
        try {
            text = bs::rigs::FormatRig(recipe.build().ToJson());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bs_make_rigs: %s: %s\n", recipe.name.c_str(), e.what());
            return 1;
        }
        // Written beside the target and renamed, so a reader never sees half a file.
        fs::path target = out / (recipe.name + ".json");
        std::string error;
        if (!bs::AtomicFile::Write(target.string(), text, &error)) {
            std::fprintf(stderr, "bs_make_rigs: cannot write %s: %s\n", target.string().c_str(), error.c_str());
            return 1;
        }
        ++written;
    }
    if (written == 0) {
        std::fprintf(stderr, "bs_make_rigs: no rig matches the names given\n");
        return 1;
    }
    return 0;
}
