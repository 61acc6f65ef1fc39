#include "core/Heap.h"

#include <atomic>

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

void handBack()
{
#if defined(__GLIBC__)
    static std::atomic<bool> running{false};
    if (running.exchange(true))
        return;
    malloc_trim(0);
    running = false;
#endif
}

} // namespace Heap
