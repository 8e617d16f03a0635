#include "platform/core/routine.h"

#include <new>
#include <vector>

namespace rp {
namespace {

constexpr std::size_t kBucketSize = 64;
constexpr std::size_t kBuckets = 32;  // frames up to 2 KiB are recycled

// Never destroyed: frames may still be handed back while the program shuts down.
std::vector<void*>& FreeList(std::size_t bucket) {
  static auto* lists = new std::vector<void*>[kBuckets];
  return lists[bucket];
}

std::size_t BucketOf(std::size_t size) { return (size + kBucketSize - 1) / kBucketSize - 1; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t bucket = BucketOf(size);
  if (bucket >= kBuckets) return ::operator new(size);
  auto& list = FreeList(bucket);
  if (list.empty()) return ::operator new((bucket + 1) * kBucketSize);
  void* frame = list.back();
  list.pop_back();
  return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) {
  const std::size_t bucket = BucketOf(size);
  if (bucket >= kBuckets) {
    ::operator delete(frame);
    return;
  }
  FreeList(bucket).push_back(frame);
}

}  // namespace rp
