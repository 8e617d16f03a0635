/*
 * Turns each step's list of touching pairs into began and ended lists by set differences against
 * the sorted pairs of the step before. The hash table is rebuilt from those pairs whenever they
 * change, so lookups between updates answer for the last step.
 */
#include "platform/physics/contact_tracker.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace rp {

void ContactTracker::Update(std::vector<ContactKey>& current, std::vector<ContactKey>& began,
                            std::vector<ContactKey>& ended) {
  began.clear();
  ended.clear();
  // The usual step: the same pairs go on touching, handed over in the same order as last time.
  if (current == given_) {
    current.assign(active_.begin(), active_.end());
    return;
  }
  // Saved before sorting, since the shortcut above compares the caller's raw order.
  given_.assign(current.begin(), current.end());
  std::sort(current.begin(), current.end());
  current.erase(std::unique(current.begin(), current.end()), current.end());
  if (current == active_) return;
  std::set_difference(current.begin(), current.end(), active_.begin(), active_.end(), std::back_inserter(began));
  std::set_difference(active_.begin(), active_.end(), current.begin(), current.end(), std::back_inserter(ended));
  active_.assign(current.begin(), current.end());
  FillTable();
}

void ContactTracker::Forget(uint32_t id) {
  const auto involves = [id](ContactKey key) {
    return static_cast<uint32_t>(key >> 32) == id || static_cast<uint32_t>(key) == id;
  };
  std::erase_if(active_, involves);
  // Left here, the pair would let an identical next list take the shortcut, and its new contact
  // would never be reported as begun.
  std::erase_if(given_, involves);
  FillTable();
}

void ContactTracker::Clear() {
  active_.clear();
  given_.clear();
  FillTable();
}

void ContactTracker::FillTable() {
  // Five pairs give 10, rounded up to 16 places and a shift of 60; the free half ends every probe.
  const size_t length = std::bit_ceil(std::max<size_t>(4, 2 * active_.size()));
  shift_ = 64 - static_cast<unsigned>(std::countr_zero(length));
  table_.assign(length, kFree);
  const size_t mask = length - 1;
  for (ContactKey key : active_) {
    size_t at = Slot(key, shift_);
    while (table_[at] != kFree) at = (at + 1) & mask;
    table_[at] = key;
  }
}

bool ContactTracker::SortedContains(ContactKey key) const {
  return std::binary_search(active_.begin(), active_.end(), key);
}

}  // namespace rp
