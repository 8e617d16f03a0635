#pragma once

#include <cstdint>
#include <vector>

namespace rp {

class Component;
class SceneObject;
class World;

// A handle names a slot of one world's table and the generation the slot had when the handle was
// made. Once the target is removed the slot's generation moves on, so old handles read as missing
// instead of pointing at whatever reuses the slot; the world it carries keeps handles of two worlds
// in one process apart.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live target
  World* world = nullptr;
  friend bool operator==(Handle, Handle) = default;
};

// What a handle names, or null once it is gone (or was never set). Defined with World.
Component* LookUpComponent(Handle handle);
SceneObject* LookUpObject(Handle handle);

// One table per kind of target (objects, components) in each world.
template <class T>
class SlotTable {
 public:
  explicit SlotTable(World* world) : world_(world) {}
  SlotTable(const SlotTable&) = delete;
  SlotTable& operator=(const SlotTable&) = delete;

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
    return {index, slot.generation, world_};
  }

  void Remove(Handle handle) {
    if (Get(handle) == nullptr) return;
    Slot& slot = slots_[handle.index];
    slot.target = nullptr;
    ++slot.generation;
    free_.push_back(handle.index);
  }

  T* Get(Handle handle) const {
    if (handle.world != world_ || handle.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.target : nullptr;
  }

 private:
  struct Slot {
    T* target = nullptr;
    uint32_t generation = 1;
  };
  World* world_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace rp
