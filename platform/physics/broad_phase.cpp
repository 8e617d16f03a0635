#include "platform/physics/broad_phase.h"

#include <algorithm>
#include <array>
#include <bit>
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

// A box joins the still set after this many calls without moving, so that a mover pausing for a
// moment (a ball stopping, a swinging hazard at its turn) does not make the set again each time.
constexpr uint8_t kQuietCallsToJoin = 16;

// Still boxes are banded by the power of two of their length along the axis, from 2^-15 to 2^14
// (shorter and longer ones share the end bands); boxes of no finite length have a band of their
// own, whose members are each tested.
constexpr int kBandBias = 16;
constexpr int kWildBand = 31;

// The cells hold each still box in a bit of a 64-bit mask, so they serve sets of up to 64 boxes;
// 256 cells along a level leave a moving box few still ones to test. A moving box is listed among
// the others with 4 cells to spare at each end, so that the list lasts a good many steps.
constexpr size_t kMostFew = 64;
constexpr int32_t kCells = 256;
constexpr int32_t kSpareCells = 4;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr uint32_t kGone = std::numeric_limits<uint32_t>::max();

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

int SweepBroadPhase::BandOf(const Entry& e) {
  const float length = e.hi - e.lo;
  if (!(length < kInf)) return kWildBand;
  if (length <= 0.0f) return 0;
  int exponent = 0;
  std::frexp(length, &exponent);
  return std::clamp(exponent + kBandBias, 1, kWildBand - 1);
}

void SweepBroadPhase::FindPairs(std::span<const Aabb> boxes, std::span<const uint8_t> moved,
                                std::vector<ColliderPair>& out) {
  Find(boxes, moved, out, true);
}

void SweepBroadPhase::FindPairsInAnyOrder(std::span<const Aabb> boxes, std::span<const uint8_t> moved,
                                          std::vector<ColliderPair>& out) {
  Find(boxes, moved, out, false);
}

void SweepBroadPhase::Find(std::span<const Aabb> boxes, std::span<const uint8_t> moved, std::vector<ColliderPair>& out,
                           bool sorted) {
  out.clear();
  const bool countChanged = boxes.size() != quietCalls_.size();
  bool regroup = Track(boxes.size(), moved);
  if ((countChanged || ++callsSinceAxisCheck_ >= kAxisCheckInterval) && ChooseAxis(boxes)) regroup = true;
  if (regroup) Regroup(boxes);
  if (FewEnough()) {
    AmongFew(boxes, out);
    // Unsorted, the pairs still come in the same order while they stay the same.
    if (!sorted) {
      out.insert(out.end(), stillPairs_.begin(), stillPairs_.end());
      return;
    }
  } else {
    if (bandsStale_) SortIntoBands();
    RefreshMovingKeys(boxes);
    SortMoving();
    Sweep(boxes, moving_, out);
    if (stillByLo_.size() + moving_.size() < bands_.size() * moving_.size()) {
      AlongsideStill(boxes, out);
    } else {
      AgainstStill(boxes, out);
    }
  }
  // The walks find pairs in an order that shifts as moving boxes pass each other, so they are
  // always sorted: a caller that compares lists from call to call would otherwise see a change.
  SortPairs(out);
  MergeStillPairs(out);
}

void SweepBroadPhase::Compact(std::span<const uint8_t> kept) {
  newIndex_.resize(quietCalls_.size());
  uint32_t next = 0;
  for (size_t i = 0; i < newIndex_.size(); ++i) {
    const bool keep = i < kept.size() && kept[i];
    newIndex_[i] = keep ? next : kGone;
    if (!keep) continue;
    quietCalls_[next++] = quietCalls_[i];
  }
  quietCalls_.resize(next);
  for (std::vector<Entry>* entries : {&still_, &stillByLo_, &moving_}) {
    std::erase_if(*entries, [this](const Entry& e) { return newIndex_[e.index] == kGone; });
    for (Entry& e : *entries) e.index = newIndex_[e.index];
  }
  std::erase_if(stillPairs_,
                [this](const ColliderPair& p) { return newIndex_[p.first] == kGone || newIndex_[p.second] == kGone; });
  for (ColliderPair& p : stillPairs_) p = {newIndex_[p.first], newIndex_[p.second]};
  if (!bandsStale_) FindBands();
  cellsStale_ = true;
}

// Counts each box's calls without a move. True when the sets must be made again: a still box
// moved, a box has been quiet long enough to join, or the span lost boxes at its end. New boxes
// join the moving set at its end, for the sort to place.
bool SweepBroadPhase::Track(size_t count, std::span<const uint8_t> moved) {
  const size_t known = quietCalls_.size();
  bool regroup = count < known;
  quietCalls_.resize(count, 0);
  for (size_t i = known; i < count; ++i) moving_.push_back({0.0f, 0.0f, static_cast<uint32_t>(i)});
  // A box is in the still set exactly while its count stands at the joining one, so the sets must
  // be made again when a count reaches it or leaves it. Written without branches, to run on many
  // boxes at once.
  uint8_t crossed = 0;
  uint8_t* quiet = quietCalls_.data();
  if (moved.empty()) {
    for (size_t i = 0; i < count; ++i) {
      crossed |= quiet[i] == kQuietCallsToJoin;
      quiet[i] = 0;
    }
    return regroup || crossed;
  }
  const uint8_t* changed = moved.data();
  for (size_t i = 0; i < count; ++i) {
    const uint8_t was = quiet[i];
    const uint8_t counted = static_cast<uint8_t>(was + (was < kQuietCallsToJoin));
    const uint8_t now = counted & static_cast<uint8_t>((changed[i] != 0) - 1);
    crossed |= (was == kQuietCallsToJoin) ^ (now == kQuietCallsToJoin);
    quiet[i] = now;
  }
  return regroup || crossed;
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
SweepBroadPhase::Entry SweepBroadPhase::Key(std::span<const Aabb> boxes, uint32_t index) const {
  const Aabb& box = boxes[index];
  return {std::isnan(box.min[axis_]) ? kInf : box.min[axis_], box.max[axis_], index};
}

// Sorts the still set and finds the pairs inside it; the bands are made when a walk needs them.
void SweepBroadPhase::Regroup(std::span<const Aabb> boxes) {
  still_.clear();
  moving_.clear();
  for (uint32_t i = 0; i < boxes.size(); ++i) {
    (quietCalls_[i] >= kQuietCallsToJoin ? still_ : moving_).push_back(Key(boxes, i));
  }
  std::sort(still_.begin(), still_.end(), [](const Entry& a, const Entry& b) { return a.lo < b.lo; });
  stillByLo_.assign(still_.begin(), still_.end());
  stillPairs_.clear();
  Sweep(boxes, still_, stillPairs_);
  SortPairs(stillPairs_);
  bandsStale_ = true;
  fullSort_ = true;
  cellsStale_ = true;
}

// Banding serves only the walks, which sets of up to kMostFew boxes do not take.
void SweepBroadPhase::SortIntoBands() {
  std::sort(still_.begin(), still_.end(), [](const Entry& a, const Entry& b) {
    const int bandA = BandOf(a);
    const int bandB = BandOf(b);
    return bandA != bandB ? bandA < bandB : a.lo < b.lo;
  });
  FindBands();
  bandsStale_ = false;
}

void SweepBroadPhase::FindBands() {
  bands_.clear();
  for (uint32_t i = 0; i < still_.size(); ++i) {
    if (bands_.empty() || BandOf(still_[i]) != BandOf(still_[bands_.back().begin])) {
      bands_.push_back({i, i, 0.0f, -kInf});
    }
    Band& band = bands_.back();
    band.end = i + 1;
    band.reach = std::max(band.reach, still_[i].hi - still_[i].lo);
    band.top = std::max(band.top, still_[i].hi);
  }
}

void SweepBroadPhase::RefreshMovingKeys(std::span<const Aabb> boxes) {
  for (Entry& e : moving_) e = Key(boxes, e.index);
}

void SweepBroadPhase::SortMoving() {
  if (!fullSort_ && InsertionSort(kMovesPerBox * moving_.size())) return;
  std::sort(moving_.begin(), moving_.end(), [](const Entry& a, const Entry& b) { return a.lo < b.lo; });
  fullSort_ = false;
}

// Returns false, leaving a permutation that is only partly sorted, once `maxMoves` is spent.
bool SweepBroadPhase::InsertionSort(size_t maxMoves) {
  size_t moves = 0;
  for (size_t i = 1; i < moving_.size(); ++i) {
    const Entry moving = moving_[i];
    size_t j = i;
    for (; j > 0 && moving_[j - 1].lo > moving.lo; --j) {
      moving_[j] = moving_[j - 1];
      if (++moves > maxMoves) {
        moving_[j - 1] = moving;
        return false;
      }
    }
    moving_[j] = moving;
  }
  return true;
}

// Entries are sorted by their low end, so the boxes that can reach entry i along the axis are
// the run after it whose low end is within its high end.
void SweepBroadPhase::Sweep(std::span<const Aabb> boxes, const std::vector<Entry>& entries,
                            std::vector<ColliderPair>& out) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& a = entries[i];
    for (size_t j = i + 1; j < entries.size() && entries[j].lo <= a.hi; ++j) {
      const uint32_t b = entries[j].index;
      if (Overlaps(boxes[a.index], boxes[b])) out.emplace_back(std::min(a.index, b), std::max(a.index, b));
    }
  }
}

// Walks the still set and the moving set side by side in order of low end, as one sweep over both
// would, but testing only pairs across the two sets: the box met first is tested against the run of
// the other set that starts within its high end. Each box is passed once, which beats the bands
// when there are few still boxes for each moving one.
void SweepBroadPhase::AlongsideStill(std::span<const Aabb> boxes, std::vector<ColliderPair>& out) const {
  const auto test = [&](uint32_t a, uint32_t b) {
    if (Overlaps(boxes[a], boxes[b])) out.emplace_back(std::min(a, b), std::max(a, b));
  };
  const size_t movingEnd = moving_.size();
  const size_t stillEnd = stillByLo_.size();
  size_t m = 0;
  size_t s = 0;
  while (m < movingEnd && s < stillEnd) {
    if (moving_[m].lo <= stillByLo_[s].lo) {
      const Entry& a = moving_[m++];
      for (size_t j = s; j < stillEnd && stillByLo_[j].lo <= a.hi; ++j) test(a.index, stillByLo_[j].index);
    } else {
      const Entry& a = stillByLo_[s++];
      for (size_t j = m; j < movingEnd && moving_[j].lo <= a.hi; ++j) test(a.index, moving_[j].index);
    }
  }
}

// Walks each band once beside the moving set, both sorted by lo. The boxes of a band that can reach
// a moving one along the axis start no earlier than its low end less the band's longest box, a
// place that only moves forward from one moving box to the next, and no later than its high end.
// Moving boxes wholly below a band skip it, and the walk stops at the first one wholly above it.
void SweepBroadPhase::AgainstStill(std::span<const Aabb> boxes, std::vector<ColliderPair>& out) const {
  const auto testRun = [&](const Entry& m, size_t from, size_t end) {
    for (size_t j = from; j < end && still_[j].lo <= m.hi; ++j) {
      const uint32_t s = still_[j].index;
      if (Overlaps(boxes[m.index], boxes[s])) out.emplace_back(std::min(m.index, s), std::max(m.index, s));
    }
  };
  for (const Band& band : bands_) {
    if (BandOf(still_[band.begin]) == kWildBand) {
      for (const Entry& m : moving_) testRun(m, band.begin, band.end);
      continue;
    }
    const float bottom = still_[band.begin].lo;
    size_t from = band.begin;
    for (const Entry& m : moving_) {
      if (m.lo > band.top) break;
      if (m.hi < bottom) continue;
      const float reachFrom = m.lo - band.reach;
      if (from < band.end && still_[from].lo < reachFrom) from = FirstFrom(from, band.end, reachFrom);
      testRun(m, from, band.end);
    }
  }
}

bool SweepBroadPhase::FewEnough() const {
  return !stillByLo_.empty() && stillByLo_.size() <= kMostFew && moving_.size() <= kMostFew;
}

// Spreads the cells over the finite ends of the still boxes and marks where each still box lies.
void SweepBroadPhase::MarkStillCells(std::span<const Aabb> boxes) {
  float low = kInf;
  float high = -kInf;
  for (const Entry& e : stillByLo_) {
    for (float end : {boxes[e.index].min[axis_], boxes[e.index].max[axis_]}) {
      if (!std::isfinite(end)) continue;
      low = std::min(low, end);
      high = std::max(high, end);
    }
  }
  const float perUnit = static_cast<float>(kCells) / (high - low);
  cellOrigin_ = high > low ? low : 0.0f;
  cellsPerUnit_ = high > low && std::isfinite(perUnit) ? perUnit : 0.0f;
  stillUpTo_.assign(kCells, 0);
  stillFrom_.assign(kCells, 0);
  for (size_t k = 0; k < stillByLo_.size(); ++k) {
    const auto [first, last] = CellsOf(boxes[stillByLo_[k].index]);
    stillUpTo_[first] |= uint64_t{1} << k;
    stillFrom_[last] |= uint64_t{1} << k;
  }
  for (int32_t c = 1; c < kCells; ++c) stillUpTo_[c] |= stillUpTo_[c - 1];
  for (int32_t c = kCells - 1; c > 0; --c) stillFrom_[c - 1] |= stillFrom_[c];
  cellsStale_ = false;
  movingPairsStale_ = true;
}

// The cells from the box's lower end along the axis to its higher one; an inside-out box is taken
// the right way round, which covers every box it can overlap. The cell of a place never falls as
// the place rises, so boxes that meet along the axis share a cell. A NaN end, or an endless one
// with no spread, falls in the first cell: such a box overlaps nothing, and the exact test says so.
int32_t SweepBroadPhase::CellAt(float place) const {
  return static_cast<int32_t>(
      std::min(static_cast<float>(kCells - 1), std::max(0.0f, (place - cellOrigin_) * cellsPerUnit_)));
}

SweepBroadPhase::Cells SweepBroadPhase::CellsOf(const Aabb& box) const {
  const float lo = box.min[axis_];
  const float hi = box.max[axis_];
  return {CellAt(std::min(lo, hi)), CellAt(std::max(lo, hi))};
}

// Each moving box against the still boxes whose cells meet its own, and against the later moving
// boxes whose listed cells meet its own; the moving pairs are listed again only when a moving box
// reaches past the cells it was listed in.
void SweepBroadPhase::AmongFew(std::span<const Aabb> boxes, std::vector<ColliderPair>& out) {
  if (cellsStale_) MarkStillCells(boxes);
  const size_t count = moving_.size();
  bool relist = movingPairsStale_ || listed_.size() != count;
  movingLo_.resize(count);
  movingHi_.resize(count);
  movingCells_.resize(count);
  listed_.resize(count);
  if (axis_ == 0) GatherMoving<0>(boxes);
  if (axis_ == 1) GatherMoving<1>(boxes);
  if (axis_ == 2) GatherMoving<2>(boxes);
  if (PlaceMoving() || relist) ListMovingPairs();
  const auto test = [&](uint32_t a, uint32_t b) {
    if (Overlaps(boxes[a], boxes[b])) out.emplace_back(std::min(a, b), std::max(a, b));
  };
  for (size_t m = 0; m < count; ++m) {
    const uint32_t a = moving_[m].index;
    const uint64_t near = stillUpTo_[movingCells_[m].last] & stillFrom_[movingCells_[m].first];
    for (uint64_t left = near; left != 0; left &= left - 1) test(a, stillByLo_[std::countr_zero(left)].index);
  }
  for (const auto& [m, j] : movingPairs_) test(moving_[m].index, moving_[j].index);
}

template <int Axis>
void SweepBroadPhase::GatherMoving(std::span<const Aabb> boxes) {
  for (size_t m = 0; m < moving_.size(); ++m) {
    const Aabb& box = boxes[moving_[m].index];
    movingLo_[m] = box.min[Axis];
    movingHi_[m] = box.max[Axis];
  }
}

// The cells of every moving box, in a loop the compiler runs on four boxes at a time; true when one
// reaches past the cells it was listed in.
bool SweepBroadPhase::PlaceMoving() {
  const float* lo = movingLo_.data();
  const float* hi = movingHi_.data();
  const Cells* listed = listed_.data();
  Cells* cells = movingCells_.data();
  int32_t past = 0;
  for (size_t m = 0; m < movingLo_.size(); ++m) {
    const int32_t first = CellAt(std::min(lo[m], hi[m]));
    const int32_t last = CellAt(std::max(lo[m], hi[m]));
    cells[m] = {first, last};
    past |= (first < listed[m].first) | (last > listed[m].last);
  }
  return past != 0;
}

void SweepBroadPhase::ListMovingPairs() {
  for (size_t m = 0; m < movingCells_.size(); ++m) {
    const Cells cells = movingCells_[m];
    listed_[m] = {std::max(cells.first - kSpareCells, 0), std::min(cells.last + kSpareCells, kCells - 1)};
  }
  movingPairs_.clear();
  for (uint32_t m = 0; m < listed_.size(); ++m) {
    for (uint32_t j = m + 1; j < listed_.size(); ++j) {
      if (listed_[m].first <= listed_[j].last && listed_[j].first <= listed_[m].last) movingPairs_.emplace_back(m, j);
    }
  }
  movingPairsStale_ = false;
}

// The first place from `from` on whose low end is at least `value`, found by galloping.
size_t SweepBroadPhase::FirstFrom(size_t from, size_t end, float value) const {
  const auto before = [value](const Entry& e) { return e.lo < value; };
  for (size_t step = 1; from < end && before(still_[from]); step *= 2) {
    const size_t next = std::min(end, from + step);
    if (next == end || !before(still_[next])) {
      return static_cast<size_t>(std::partition_point(still_.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                                                      still_.begin() + static_cast<std::ptrdiff_t>(next), before) -
                                 still_.begin());
    }
    from = next;
  }
  return from;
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
  bucketStarts_.assign(quietCalls_.size() + 1, 0);
  for (const ColliderPair& p : from) ++bucketStarts_[p.*key + 1];
  for (size_t i = 1; i < bucketStarts_.size(); ++i) bucketStarts_[i] += bucketStarts_[i - 1];
  for (const ColliderPair& p : from) to[bucketStarts_[p.*key]++] = p;
}

// The pairs inside the still set stand as they were found; the moving ones' go in among them,
// merged from the back so that nothing is copied twice.
void SweepBroadPhase::MergeStillPairs(std::vector<ColliderPair>& out) {
  if (stillPairs_.empty()) return;
  size_t found = out.size();
  size_t still = stillPairs_.size();
  out.resize(found + still);
  for (size_t place = out.size(); still > 0; --place) {
    const bool takeFound = found > 0 && stillPairs_[still - 1] < out[found - 1];
    out[place - 1] = takeFound ? out[--found] : stillPairs_[--still];
  }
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
