#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace rp {

// A pair of collider ids as one number: (lower id << 32) | higher id.
using ContactKey = uint64_t;

inline ContactKey MakeContactKey(uint32_t a, uint32_t b) {
  const uint64_t lo = std::min(a, b);
  const uint64_t hi = std::max(a, b);
  return (lo << 32) | hi;
}

// Remembers which pairs overlapped on the last step, to turn each step's overlaps into
// began/ended events. Keyed by stable collider ids, not by broad-phase indices, which shift as
// colliders come and go. After warm-up it allocates nothing.
//
// The pairs also stand in a small open-addressed table, so that Contains, asked for each pair that
// kept still, costs a hash and a compare or two.
class ContactTracker {
 public:
  // `current` holds the keys overlapping now, in any order and possibly repeated; it is sorted
  // and de-duplicated in place. `began` and `ended` are cleared, then filled sorted.
  void Update(std::vector<ContactKey>& current, std::vector<ContactKey>& began, std::vector<ContactKey>& ended);
  // Drops every pair with this id without an ended event, for a collider that was removed.
  void Forget(uint32_t id);
  void Clear();
  // Inline: the physics step asks it for every pair that kept still.
  bool Contains(ContactKey key) const {
    if (table_.empty() || key == kFree) return SortedContains(key);
    const size_t mask = table_.size() - 1;
    for (size_t at = Slot(key, shift_);; at = (at + 1) & mask) {
      if (table_[at] == key) return true;
      if (table_[at] == kFree) return false;
    }
  }

 private:
  // Marks a free place in the table. It is the key of a collider paired with itself, which never
  // comes; were it asked for, the sorted list answers instead.
  static constexpr ContactKey kFree = std::numeric_limits<ContactKey>::max();

  // Fibonacci hashing: the high bits of the product spread keys that differ in any bit.
  static size_t Slot(ContactKey key, unsigned shift) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
  }
  bool SortedContains(ContactKey key) const;
  void FillTable();

  std::vector<ContactKey> active_;  // sorted
  std::vector<ContactKey> given_;   // the last `current` as it came, less forgotten pairs
  std::vector<ContactKey> table_;   // active_ hashed, a power of two long, at most half full
  unsigned shift_ = 64;             // 64 less the log2 of the table's length
};

}  // namespace rp
