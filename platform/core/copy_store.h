#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

namespace rp {

class SceneObject;

// The storage of removed template copies, kept so that the next copy of the same template is
// built in it instead of asking the heap: the objects themselves (their names, child lists and
// component lists keep their capacity) and the memory of their components, whose destructors ran
// when the copy was removed. The world resets every object and constructs every component anew,
// so nothing of the old copy shows in the new one. A few copies are kept for each template.
class CopyStore {
 public:
  static constexpr int kPerTemplate = 4;
  static constexpr size_t kMaxSpares = 32;
  // Room for the biggest template a scene copies (the game root, which a level copies only to
  // remove it again); a copy that grew bigger in play is not kept.
  static constexpr size_t kMaxObjects = 512;

  CopyStore() = default;
  ~CopyStore();
  CopyStore(const CopyStore&) = delete;
  CopyStore& operator=(const CopyStore&) = delete;

  // A place (from 1) for the storage of a removed copy of `source` made of `objects` objects, or 0
  // when it is not kept. The place is used once every one of them has been kept.
  uint32_t Reserve(uint64_t source, size_t objects);
  void KeepObject(uint32_t place, std::unique_ptr<SceneObject> object);
  // `memory` held a component of `type`, already destroyed; it came from operator new.
  void KeepStorage(uint32_t place, std::type_index type, void* memory);

  // While one lives, the objects and components of a copy of `source` are built in the storage of
  // one removed copy of it, if there is one; what that build leaves unused goes back to the heap.
  class Build {
   public:
    Build(CopyStore& store, uint64_t source);
    ~Build();
    Build(const Build&) = delete;
    Build& operator=(const Build&) = delete;

   private:
    CopyStore& store_;
    size_t outer_;
  };
  // Null when the build in progress has no spare object left.
  std::unique_ptr<SceneObject> TakeObject();
  // Memory for a component of `type`, or null.
  void* TakeStorage(std::type_index type);

  // Removed copies whose storage is waiting for a build, for tests.
  int SpareCount(uint64_t source) const;

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  struct Storage {
    std::type_index type;
    void* memory;
  };
  struct Spare {
    uint64_t source = 0;      // 0: a free place
    uint64_t lastSource = 0;  // the free place's last, whose copies fit its capacity best
    uint64_t keptAt = 0;
    size_t expected = 0;  // objects of the copy; it is ready once all are kept
    size_t nextObject = 0;
    size_t nextStorage = 0;  // the places before it are taken; a copy is built in the order it was kept
    bool inBuild = false;
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<Storage> storage;
    bool Ready() const { return source != 0 && !inBuild && objects.size() == expected; }
  };

  size_t FreePlace(uint64_t source);
  void Release(Spare& spare);

  std::vector<Spare> spares_;
  size_t building_ = kNone;  // the spare the build in progress takes from
  uint64_t keepCount_ = 0;
};

}  // namespace rp
