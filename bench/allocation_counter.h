#pragma once

#include <cstddef>

namespace rp::bench {

// Heap allocations made through the global operator new since the program started; the bench
// binary replaces operator new to count them.
std::size_t AllocationCount();

}  // namespace rp::bench
