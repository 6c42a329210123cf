#include "engine/core/HeapPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace bs {

void UseCompactHeap() {
#if defined(__GLIBC__)
    // Two arenas: the loading threads share one instead of each keeping its own freed blocks.
    mallopt(M_ARENA_MAX, 2);
    // A fixed threshold (the default one rises to 32 MiB as big blocks are freed): a picture or a
    // sound goes back to the system the moment it is freed.
    mallopt(M_MMAP_THRESHOLD, int(OWN_MAPPING_BYTES));
    mallopt(M_TRIM_THRESHOLD, int(OWN_MAPPING_BYTES) * 2);
#endif
}

bool ReturnFreeHeapMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}

}  // namespace bs
