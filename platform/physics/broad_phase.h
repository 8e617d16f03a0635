#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/physics/shapes.h"

namespace rp {

// Indices into the span of boxes given to the broad phase, first < second.
using ColliderPair = std::pair<uint32_t, uint32_t>;

// Sort-and-sweep over one axis. The sorted order is kept between calls and repaired by
// insertion sort, so a frame in which little moved costs close to linear time. After the box
// count has peaked it allocates nothing.
class SweepBroadPhase {
 public:
  // Clears `out`, then fills it with every pair whose boxes overlap (touching counts), sorted
  // ascending. The span may be longer or shorter than on the last call.
  void FindPairs(std::span<const Aabb> boxes, std::vector<ColliderPair>& out);

 private:
  struct Entry {
    float lo;
    float hi;
    uint32_t index;
  };

  void MatchCount(size_t count);
  bool ChooseAxis(std::span<const Aabb> boxes);
  void RefreshKeys(std::span<const Aabb> boxes);
  void SortEntries();
  bool InsertionSort(size_t maxMoves);
  void Sweep(std::span<const Aabb> boxes, std::vector<ColliderPair>& out) const;
  void SortPairs(std::vector<ColliderPair>& pairs);
  void ScatterBy(uint32_t ColliderPair::*key, const std::vector<ColliderPair>& from, std::vector<ColliderPair>& to);

  std::vector<Entry> entries_;  // one per box, kept sorted by lo between calls
  std::vector<uint32_t> bucketStarts_;
  std::vector<ColliderPair> scratch_;
  int axis_ = 0;
  unsigned callsSinceAxisCheck_ = 0;
  bool fullSort_ = true;  // set when the old order says nothing (first call, new axis)
};

// Tests every pair; the reference the sweep is checked against. Same contract as FindPairs.
void BruteForcePairs(std::span<const Aabb> boxes, std::vector<ColliderPair>& out);

}  // namespace rp
