#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/rig/RigData.h"

namespace bs {

// A parsed rig, or why the file was rejected: the Error's message reads "<source>: <location>: <reason>",
// its location "bones[2].parent", "line 4, column 9" or "" for the whole file. ErrorKind::Io when the
// file cannot be read, Format for everything the file gets wrong. The file format is described at the
// top of RigParser.cpp and in engine/rig/README.md.
using RigLoadResult = Result<RigDataPtr>;

// Parses rig JSON. `source` names the file in messages and becomes the rig's asset path.
RigLoadResult ParseRig(std::string_view json, std::string_view source);
// Reads and parses a rig file.
RigLoadResult LoadRigFile(const std::filesystem::path& path);

}  // namespace bs
