#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/physics/shapes.h"

namespace rp {

// Indices into the span of boxes given to the broad phase, first < second.
using ColliderPair = std::pair<uint32_t, uint32_t>;

// Sort-and-sweep over one axis, with the boxes in two sets. A box that has not moved for a while
// joins the still set, which is kept sorted with the pairs inside it found once; each call sweeps
// only the moving boxes, among themselves and against the still set, so a call costs about what
// moves. The still set is kept in bands of boxes of about the same length along the axis, so a
// search in each band looks back only as far as its longest box reaches; when there are few still
// boxes for each moving one, the two sets are walked side by side instead. A still box that moves
// takes the still set apart, to be made again. The moving set's order is kept between calls and
// repaired by insertion sort. At the counts of a level (up to 64 boxes in each set) nothing is
// sorted: the still boxes are marked in cells along the axis, and a moving box is tested against
// the still boxes in its cells and the moving boxes near it. After the box count has peaked it allocates nothing.
class SweepBroadPhase {
 public:
  // Clears `out`, then fills it with every pair whose boxes overlap (touching counts), sorted
  // ascending. `moved[i]` says whether box i changed since the last call; without it every box
  // counts as moved. The span may be longer or shorter than on the last call: a box keeps its
  // number from call to call, save through Compact.
  void FindPairs(std::span<const Aabb> boxes, std::span<const uint8_t> moved, std::vector<ColliderPair>& out);
  void FindPairs(std::span<const Aabb> boxes, std::vector<ColliderPair>& out) { FindPairs(boxes, {}, out); }
  // The same pairs in an order of its own, which costs less than sorting them where the sets are
  // small enough for the cells. The order repeats from call to call while the same pairs are found
  // and no box joins or leaves the still set, so a caller comparing with its last list finds it
  // unchanged.
  void FindPairsInAnyOrder(std::span<const Aabb> boxes, std::span<const uint8_t> moved, std::vector<ColliderPair>& out);
  // Drops the boxes of the last call whose `kept` is 0 and numbers the rest again in order, as
  // removing them from the span does; the sets stay sorted. Boxes past the last call's count
  // are new to the broad phase and only close up behind the others.
  void Compact(std::span<const uint8_t> kept);

 private:
  struct Entry {
    float lo;
    float hi;
    uint32_t index;
  };

  void Find(std::span<const Aabb> boxes, std::span<const uint8_t> moved, std::vector<ColliderPair>& out, bool sorted);
  bool Track(size_t count, std::span<const uint8_t> moved);
  bool ChooseAxis(std::span<const Aabb> boxes);
  Entry Key(std::span<const Aabb> boxes, uint32_t index) const;
  void Regroup(std::span<const Aabb> boxes);
  static int BandOf(const Entry& e);
  void SortIntoBands();
  void FindBands();
  void RefreshMovingKeys(std::span<const Aabb> boxes);
  void SortMoving();
  bool InsertionSort(size_t maxMoves);
  static void Sweep(std::span<const Aabb> boxes, const std::vector<Entry>& entries, std::vector<ColliderPair>& out);
  void AlongsideStill(std::span<const Aabb> boxes, std::vector<ColliderPair>& out) const;
  void AgainstStill(std::span<const Aabb> boxes, std::vector<ColliderPair>& out) const;
  size_t FirstFrom(size_t from, size_t end, float value) const;
  bool FewEnough() const;
  void MarkStillCells(std::span<const Aabb> boxes);
  struct Cells {
    int32_t first;
    int32_t last;
  };
  int32_t CellAt(float place) const;
  Cells CellsOf(const Aabb& box) const;
  template <int Axis>
  void GatherMoving(std::span<const Aabb> boxes);
  bool PlaceMoving();
  void AmongFew(std::span<const Aabb> boxes, std::vector<ColliderPair>& out);
  void ListMovingPairs();
  void SortPairs(std::vector<ColliderPair>& pairs);
  void ScatterBy(uint32_t ColliderPair::*key, const std::vector<ColliderPair>& from, std::vector<ColliderPair>& to);
  void MergeStillPairs(std::vector<ColliderPair>& out);

  // For each box: calls since it last moved, up to the joining count, which marks the still set.
  std::vector<uint8_t> quietCalls_;
  struct Band {
    uint32_t begin;
    uint32_t end;
    float reach;  // the longest box in it
    float top;    // the highest high end in it
  };
  std::vector<Entry> still_;      // sorted by band, then by lo, once the bands are made
  std::vector<Entry> stillByLo_;  // the same boxes sorted by lo alone
  std::vector<Band> bands_;
  std::vector<ColliderPair> stillPairs_;  // sorted
  std::vector<Entry> moving_;             // kept sorted by lo between calls
  std::vector<uint32_t> bucketStarts_;
  std::vector<uint32_t> newIndex_;  // Compact's numbering
  std::vector<ColliderPair> scratch_;
  // The cells: the axis from the still set's lowest end to its highest, cut in equal lengths.
  // Bit k of a still cell mask stands for stillByLo_[k].
  float cellOrigin_ = 0.0f;
  float cellsPerUnit_ = 0.0f;
  std::vector<uint64_t> stillUpTo_;  // for each cell: the still boxes that start in it or below
  std::vector<uint64_t> stillFrom_;  // for each cell: the still boxes that end in it or above
  std::vector<float> movingLo_;      // for each moving box: its ends along the axis
  std::vector<float> movingHi_;
  std::vector<Cells> movingCells_;         // for each moving box: the cells it reaches
  std::vector<Cells> listed_;              // for each moving box: the cells it was listed in
  std::vector<ColliderPair> movingPairs_;  // places in moving_ of the moving boxes whose listed cells meet
  bool movingPairsStale_ = true;
  bool bandsStale_ = true;  // still_ is sorted by lo alone
  bool cellsStale_ = true;  // the still set or its numbering changed since it was marked
  int axis_ = 0;
  unsigned callsSinceAxisCheck_ = 0;
  bool fullSort_ = true;  // set when the moving set's old order says nothing
};

// Tests every pair; the reference the sweep is checked against. Same contract as FindPairs.
void BruteForcePairs(std::span<const Aabb> boxes, std::vector<ColliderPair>& out);

}  // namespace rp
