#include "platform/physics/contact_tracker.h"

#include <algorithm>
#include <iterator>

namespace rp {

void ContactTracker::Update(std::vector<ContactKey>& current, std::vector<ContactKey>& began,
                            std::vector<ContactKey>& ended) {
  std::sort(current.begin(), current.end());
  current.erase(std::unique(current.begin(), current.end()), current.end());
  began.clear();
  ended.clear();
  if (current == active_) return;  // the usual step: the same pairs go on touching
  std::set_difference(current.begin(), current.end(), active_.begin(), active_.end(), std::back_inserter(began));
  std::set_difference(active_.begin(), active_.end(), current.begin(), current.end(), std::back_inserter(ended));
  active_.assign(current.begin(), current.end());
}

void ContactTracker::Forget(uint32_t id) {
  std::erase_if(active_, [id](ContactKey key) {
    return static_cast<uint32_t>(key >> 32) == id || static_cast<uint32_t>(key) == id;
  });
}

void ContactTracker::Clear() { active_.clear(); }

bool ContactTracker::Contains(ContactKey key) const { return std::binary_search(active_.begin(), active_.end(), key); }

}  // namespace rp
