#pragma once

#include <cstddef>

namespace rp::bench {

// Heap blocks handed out since the program started, through malloc, calloc, realloc, the aligned
// forms or operator new alike: the bench binary puts counting versions of them all in place.
std::size_t AllocationCount();

}  // namespace rp::bench
