#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/rig/RigData.h"

namespace bs {

// A parsed rig, or why the file was rejected. The file format is described at the top of
// RigParser.cpp and in engine/rig/README.md.
struct RigLoadResult {
    RigDataPtr data;
    std::string error;     // "<source>: <location>: <reason>", empty on success
    std::string location;  // "bones[2].parent", "line 4, column 9", or "" for the whole file
    std::string reason;

    explicit operator bool() const { return data != nullptr; }
};

// Parses rig JSON. `source` names the file in messages and becomes the rig's asset path.
RigLoadResult ParseRig(std::string_view json, std::string_view source);
// Reads and parses a rig file.
RigLoadResult LoadRigFile(const std::filesystem::path& path);

}  // namespace bs
