/*
 * Maps each error kind to a short fixed label; a value outside the enumeration also reads
 * "internal".
 */
#include "engine/core/Result.h"

namespace bs {

const char* ErrorKindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Io: return "I/O";
        case ErrorKind::Format: return "format";
        case ErrorKind::Unsupported: return "unsupported";
        case ErrorKind::Internal: return "internal";
    }
    return "internal";
}

}  // namespace bs
