#pragma once
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace bs {

// The one append path, for files that grow line by line (the analytics events).
//
// Appends `lines` (whole lines, each ending in '\n') in a single write to the regular file at path,
// created when absent. A last line left without its newline (a run killed mid-write, a full disk) is
// ended first, so that the new lines stay whole and a reader loses only the broken one. Never blocks: a
// folder, a named pipe or a device there is refused (ErrorKind::Io, naming the path), and so is a file
// already holding maxBytes or more (ErrorKind::Format), which is left as it is. *endedLine tells whether a
// cut-short line was ended.
Result<Done> AppendLines(const std::string& path, std::string_view lines, size_t maxBytes, bool* endedLine = nullptr);

}  // namespace bs
