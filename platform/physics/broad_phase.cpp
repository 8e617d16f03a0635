#include "platform/physics/broad_phase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rp {
namespace {

// The sweep only prunes along its axis, so it runs along the axis where box centres spread the
// most (for a level, down the track). Another axis must beat the current one by this factor
// before we switch, because a switch costs a sort from scratch.
constexpr double kAxisSwitchRatio = 2.0;

// Insertion sort gives up after this many moves per box and a full sort finishes the job, so
// a frame where everything jumped (a respawn, a new level) stays O(n log n).
constexpr size_t kMovesPerBox = 8;

// The spread of the boxes changes slowly, so the axis is chosen again only this often (and
// whenever the box count changes).
constexpr unsigned kAxisCheckInterval = 32;

// Below this many pairs a comparison sort beats two counting passes over every box.
constexpr size_t kCountingSortPairs = 64;

constexpr float kInf = std::numeric_limits<float>::infinity();

// Variance of the box centres along each axis; boxes with a non-finite centre are left out.
glm::dvec3 CentreVariance(std::span<const Aabb> boxes) {
  glm::dvec3 sum(0.0);
  glm::dvec3 sumSq(0.0);
  size_t count = 0;
  for (const Aabb& box : boxes) {
    const glm::dvec3 c = (glm::dvec3(box.min) + glm::dvec3(box.max)) * 0.5;
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) continue;
    sum += c;
    sumSq += c * c;
    ++count;
  }
  if (count == 0) return glm::dvec3(0.0);
  const glm::dvec3 mean = sum / static_cast<double>(count);
  return sumSq / static_cast<double>(count) - mean * mean;
}

}  // namespace

void SweepBroadPhase::FindPairs(std::span<const Aabb> boxes, std::vector<ColliderPair>& out) {
  out.clear();
  const bool countChanged = boxes.size() != entries_.size();
  MatchCount(boxes.size());
  if ((countChanged || ++callsSinceAxisCheck_ >= kAxisCheckInterval) && ChooseAxis(boxes)) fullSort_ = true;
  RefreshKeys(boxes);
  SortEntries();
  Sweep(boxes, out);
  SortPairs(out);
}

// The entries always hold exactly the indices 0..size-1; removed ones leave in place so the
// rest stay in order, new ones go to the end for the sort to place.
void SweepBroadPhase::MatchCount(size_t count) {
  std::erase_if(entries_, [count](const Entry& e) { return e.index >= count; });
  for (size_t i = entries_.size(); i < count; ++i) {
    entries_.push_back({0.0f, 0.0f, static_cast<uint32_t>(i)});
  }
}

bool SweepBroadPhase::ChooseAxis(std::span<const Aabb> boxes) {
  callsSinceAxisCheck_ = 0;
  const glm::dvec3 variance = CentreVariance(boxes);
  int best = axis_;
  for (int axis = 0; axis < 3; ++axis) {
    if (variance[axis] > variance[best]) best = axis;
  }
  if (best == axis_ || !(variance[best] > kAxisSwitchRatio * variance[axis_])) return false;
  axis_ = best;
  return true;
}

// A NaN low end would break the sort's ordering, so it sorts last instead. A box with a NaN
// overlaps nothing, and the exact test rejects it wherever it sits.
void SweepBroadPhase::RefreshKeys(std::span<const Aabb> boxes) {
  for (Entry& e : entries_) {
    const Aabb& box = boxes[e.index];
    e.lo = std::isnan(box.min[axis_]) ? kInf : box.min[axis_];
    e.hi = box.max[axis_];
  }
}

void SweepBroadPhase::SortEntries() {
  if (!fullSort_ && InsertionSort(kMovesPerBox * entries_.size())) return;
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.lo < b.lo; });
  fullSort_ = false;
}

// Returns false, leaving a permutation that is only partly sorted, once `maxMoves` is spent.
bool SweepBroadPhase::InsertionSort(size_t maxMoves) {
  size_t moves = 0;
  for (size_t i = 1; i < entries_.size(); ++i) {
    const Entry moving = entries_[i];
    size_t j = i;
    for (; j > 0 && entries_[j - 1].lo > moving.lo; --j) {
      entries_[j] = entries_[j - 1];
      if (++moves > maxMoves) {
        entries_[j - 1] = moving;
        return false;
      }
    }
    entries_[j] = moving;
  }
  return true;
}

// Entries are sorted by their low end, so the boxes that can reach entry i along the axis are
// the run after it whose low end is within its high end.
void SweepBroadPhase::Sweep(std::span<const Aabb> boxes, std::vector<ColliderPair>& out) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& a = entries_[i];
    for (size_t j = i + 1; j < entries_.size() && entries_[j].lo <= a.hi; ++j) {
      const uint32_t b = entries_[j].index;
      if (Overlaps(boxes[a.index], boxes[b])) out.emplace_back(std::min(a.index, b), std::max(a.index, b));
    }
  }
}

// Two counting-sort passes, by second then stably by first: linear in boxes plus pairs, where a
// comparison sort of many pairs would cost more than the sweep itself.
void SweepBroadPhase::SortPairs(std::vector<ColliderPair>& pairs) {
  if (pairs.size() < kCountingSortPairs) {
    std::sort(pairs.begin(), pairs.end());
    return;
  }
  scratch_.resize(pairs.size());
  ScatterBy(&ColliderPair::second, pairs, scratch_);
  ScatterBy(&ColliderPair::first, scratch_, pairs);
}

void SweepBroadPhase::ScatterBy(uint32_t ColliderPair::*key, const std::vector<ColliderPair>& from,
                                std::vector<ColliderPair>& to) {
  bucketStarts_.assign(entries_.size() + 1, 0);
  for (const ColliderPair& p : from) ++bucketStarts_[p.*key + 1];
  for (size_t i = 1; i < bucketStarts_.size(); ++i) bucketStarts_[i] += bucketStarts_[i - 1];
  for (const ColliderPair& p : from) to[bucketStarts_[p.*key]++] = p;
}

void BruteForcePairs(std::span<const Aabb> boxes, std::vector<ColliderPair>& out) {
  out.clear();
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      if (Overlaps(boxes[i], boxes[j])) out.emplace_back(static_cast<uint32_t>(i), static_cast<uint32_t>(j));
    }
  }
}

}  // namespace rp
