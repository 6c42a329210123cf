#pragma once
#include <cstddef>

namespace bs {

// How the process's heap gives memory back. Decoded pictures and sounds are large and short-lived
// across scene changes; left to its defaults the C library keeps freed blocks of them in per-thread
// arenas and under its rising mmap threshold, so a process that has been through four stages holds
// the memory of all four. Call UseCompactHeap once, before any thread starts.
void UseCompactHeap();

// Returns the free pages inside the heap to the system (after a scene change). Returns false where
// the C library offers no way to.
bool ReturnFreeHeapMemory();

// Blocks at least this large get a mapping of their own, unmapped when they are freed.
inline constexpr size_t OWN_MAPPING_BYTES = size_t(64) * 1024;

}  // namespace bs
