/*
 * Limits glibc's malloc to one arena; elsewhere it does nothing.
 */
#include "core/Heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Heap {

void keepCompact()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace Heap
