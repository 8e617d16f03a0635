#pragma once

#include <cstdint>
#include <vector>

namespace rp {

// A handle names a slot and the generation the slot had when the handle was made. Once the
// target is removed the slot's generation moves on, so old handles read as missing instead of
// pointing at whatever reuses the slot.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live target
  friend bool operator==(Handle, Handle) = default;
};

// One table per kind of target (objects, components), shared by every engine in the process so
// that a handle kept in a class-level field can never alias a target of a later engine.
template <class T>
class SlotTable {
 public:
  static SlotTable& Instance() {
    static SlotTable table;
    return table;
  }

  Handle Add(T* target) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.target = target;
    return {index, slot.generation};
  }

  void Remove(Handle handle) {
    if (Get(handle) == nullptr) return;
    Slot& slot = slots_[handle.index];
    slot.target = nullptr;
    ++slot.generation;
    free_.push_back(handle.index);
  }

  T* Get(Handle handle) const {
    if (handle.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.target : nullptr;
  }

 private:
  struct Slot {
    T* target = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace rp
