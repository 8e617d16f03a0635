/*
 * Hands out coroutine frames from per-size free lists and takes them back. The header before each
 * frame tells Free where the block belongs, and the size passed to Free must match the one
 * allocated.
 */
#include "platform/core/routine.h"

#include <new>

namespace rp {
namespace {

// Each frame starts with a header naming the pool it goes back to (or none).
constexpr std::size_t kHeader = alignof(std::max_align_t);

// With a 16-byte header and 64-byte buckets, 48 bytes fall in bucket 0 and 49 in bucket 1.
std::size_t BucketOf(std::size_t size, std::size_t bucketSize) {
  return (size + kHeader + bucketSize - 1) / bucketSize - 1;
}

RoutineFramePool*& PoolSlot(void* block) { return *static_cast<RoutineFramePool**>(block); }

}  // namespace

RoutineFramePool::~RoutineFramePool() {
  for (auto& list : free_) {
    for (void* block : list) ::operator delete(block);
  }
}

void* RoutineFramePool::Allocate(std::size_t size, RoutineFramePool* pool) {
  const std::size_t bucket = BucketOf(size, kBucketSize);
  void* block = nullptr;
  if (!pool || bucket >= kBuckets) {
    block = ::operator new(size + kHeader);
    pool = nullptr;
  } else if (auto& list = pool->free_[bucket]; !list.empty()) {
    block = list.back();
    list.pop_back();
  } else {
    // Takes the whole bucket's size, because a larger frame of the same bucket may reuse the
    // block.
    block = ::operator new((bucket + 1) * kBucketSize);
  }
  PoolSlot(block) = pool;
  return static_cast<char*>(block) + kHeader;
}

void RoutineFramePool::Free(void* frame, std::size_t size) {
  void* block = static_cast<char*>(frame) - kHeader;
  RoutineFramePool* pool = PoolSlot(block);
  if (!pool) {
    ::operator delete(block);
    return;
  }
  pool->free_[BucketOf(size, kBucketSize)].push_back(block);
}

}  // namespace rp
