#pragma once
// The asset cache behind Resources (internal to engine/io).
#include <memory>
#include <string>
#include <typeindex>

namespace bs::detail {

// The cached asset for (type, normalized path), loading it from fullPath on a miss. On failure: null,
// and the loader's own reason (or "no loader ...") in error. Nothing is logged.
std::shared_ptr<const void> LoadCached(std::type_index type, const std::string& normalizedPath,
                                       const std::string& fullPath, std::string& error);

// The cached asset, or null, without touching the disk.
std::shared_ptr<const void> CachedAsset(std::type_index type, const std::string& normalizedPath);

// Whether path is being compiled as a scene or template on this thread (cycle guard).
bool IsCompiling(const std::string& assetPath);

}  // namespace bs::detail
