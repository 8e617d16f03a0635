#pragma once

#include <cstdint>
#include <vector>

namespace rp {

class Component;
class SceneObject;
struct HandleTables;

// A handle names a slot of one world's table and the generation the slot had when the handle was
// made. Once the target is removed the slot's generation moves on, so old handles read as missing
// instead of pointing at whatever reuses the slot; the tables it carries keep handles of two worlds
// in one process apart.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live target
  const HandleTables* tables = nullptr;
  friend bool operator==(Handle, Handle) = default;
};

// One table per kind of target (objects, components) in each world.
template <class T>
class SlotTable {
 public:
  explicit SlotTable(const HandleTables* tables) : tables_(tables) {}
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
    return {index, slot.generation, tables_};
  }

  void Remove(Handle handle) {
    if (Get(handle) == nullptr) return;
    Slot& slot = slots_[handle.index];
    slot.target = nullptr;
    ++slot.generation;
    free_.push_back(handle.index);
  }

  T* Get(Handle handle) const {
    if (handle.tables != tables_ || handle.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.target : nullptr;
  }

 private:
  struct Slot {
    T* target = nullptr;
    uint32_t generation = 1;
  };
  const HandleTables* tables_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

// A world's two tables. They sit here rather than in World so that following a reference, which
// game code does many times a frame, is inline and needs no more than this header.
struct HandleTables {
  HandleTables() = default;
  HandleTables(const HandleTables&) = delete;
  HandleTables& operator=(const HandleTables&) = delete;
  SlotTable<SceneObject> objects{this};
  SlotTable<Component> components{this};
};

// What a handle names, or null once it is gone (or was never set).
inline Component* LookUpComponent(Handle handle) {
  return handle.tables ? handle.tables->components.Get(handle) : nullptr;
}
inline SceneObject* LookUpObject(Handle handle) { return handle.tables ? handle.tables->objects.Get(handle) : nullptr; }

}  // namespace rp
