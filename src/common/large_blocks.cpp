/*
 * Fixes glibc's mapping threshold at one megabyte; elsewhere does nothing.
 */
#include "common/large_blocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace cw {

void MapLargeBlocks() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace cw
