// glibc's allocator, left as it is, keeps what a large call used: after the first large block is
// freed it raises its threshold for allocating blocks straight from the system, so the next
// blocks of that size come from its heaps and stay resident, and it spreads the threads over up
// to eight heaps per processor, each keeping its own free memory. A fixed threshold sends every
// block of 1 MiB or more straight back to the system when freed, and two heaps are plenty for a
// program whose threads mostly wait.

#include "platform/process_memory.h"

#include <malloc.h>

namespace qd::platform {

void keep_heap_compact() {
  ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
  ::mallopt(M_ARENA_MAX, 2);
}

}  // namespace qd::platform
