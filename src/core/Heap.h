#pragma once

// How the process's heap hands memory back. Call first in main(), before
// any thread starts.
namespace Heap {

// One heap for every thread. The replies the client reads aside are parsed
// on pool threads, each of which would otherwise get an allocator arena of
// its own; a freed megabyte text stays resident at the top of such an arena
// (trimming hands back only the main one), so every thread that ever read a
// large reply kept its size. With one heap, what a reply freed is reused by
// the next one or handed back.
void keepCompact();

} // namespace Heap
