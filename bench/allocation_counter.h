#pragma once

#include <cstddef>

namespace rp::bench {

// Heap blocks handed out since the program started, through malloc, calloc, realloc, the aligned
// forms or operator new alike: the bench binary puts counting versions of them all in place.
std::size_t AllocationCount();

// Between the two calls, each block asked for by the calling thread is charged to its call stack,
// in fixed tables, so watching allocates nothing. `keep` adds the frame's stacks to those kept;
// otherwise (a frame that loads, say) they are dropped.
void WatchFrameAllocations();
void EndWatchingFrame(bool keep);

// Prints, most blocks first, up to `most` of the call stacks kept, each with its count of blocks
// and its innermost frames outside the counter; then forgets them.
void PrintAllocationSites(int most);

}  // namespace rp::bench
