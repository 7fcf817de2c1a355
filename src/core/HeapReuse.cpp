#include "core/HeapReuse.h"

#include <malloc.h>

namespace rz {

void keepHeapForReuse() {
    // Blocks up to 32 MiB come from the heap rather than mappings of their
    // own, which are faulted in and unmapped each time; up to 32 MiB free at
    // the heap's top stays there, and the heap grows 8 MiB ahead.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, 8 << 20);
}

} // namespace rz
