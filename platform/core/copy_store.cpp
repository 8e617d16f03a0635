#include "platform/core/copy_store.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/core/scene_object.h"

namespace rp {

CopyStore::~CopyStore() {
  for (Spare& spare : spares_) Release(spare);
}

uint32_t CopyStore::Reserve(uint64_t source, size_t objects) {
  if (source == 0 || objects == 0 || objects > kMaxObjects) return 0;
  const auto sameSource = [source](const Spare& s) { return s.source == source; };
  if (std::count_if(spares_.begin(), spares_.end(), sameSource) >= kPerTemplate) return 0;
  const size_t place = FreePlace(source);
  if (place == kNone) return 0;
  Spare& spare = spares_[place];
  spare.source = source;
  spare.expected = objects;
  spare.keptAt = ++keepCount_;
  return static_cast<uint32_t>(place + 1);
}

// A free place, best one last used for `source`; else a new one while there are few, else the
// place of the copy kept longest ago, whose storage goes back to the heap.
size_t CopyStore::FreePlace(uint64_t source) {
  size_t free = kNone;
  for (size_t i = 0; i < spares_.size(); ++i) {
    if (spares_[i].source != 0) continue;
    if (free == kNone || spares_[i].lastSource == source) free = i;
  }
  if (free != kNone) return free;
  if (spares_.size() < kMaxSpares) {
    spares_.emplace_back();
    return spares_.size() - 1;
  }
  size_t oldest = kNone;
  for (size_t i = 0; i < spares_.size(); ++i) {
    if (spares_[i].Ready() && (oldest == kNone || spares_[i].keptAt < spares_[oldest].keptAt)) {
      oldest = i;
    }
  }
  if (oldest != kNone) Release(spares_[oldest]);
  return oldest;
}

void CopyStore::KeepObject(uint32_t place, std::unique_ptr<SceneObject> object) {
  spares_[place - 1].objects.push_back(std::move(object));
}

void CopyStore::KeepStorage(uint32_t place, std::type_index type, void* memory) {
  spares_[place - 1].storage.push_back({type, memory});
}

// The copy kept last: while copies come and go one at a time, each is built in the same storage,
// so what others keep by an object's address (drawn interface pictures) is found again.
CopyStore::Build::Build(CopyStore& store, uint64_t source) : store_(store), outer_(store.building_) {
  store_.building_ = kNone;
  for (size_t i = 0; i < store_.spares_.size(); ++i) {
    const Spare& spare = store_.spares_[i];
    if (spare.source != source || !spare.Ready()) continue;
    if (store_.building_ == kNone || spare.keptAt > store_.spares_[store_.building_].keptAt) store_.building_ = i;
  }
  // So that a build within this one cannot pick it too.
  if (store_.building_ != kNone) store_.spares_[store_.building_].inBuild = true;
}

CopyStore::Build::~Build() {
  if (store_.building_ != kNone) store_.Release(store_.spares_[store_.building_]);
  store_.building_ = outer_;
}

std::unique_ptr<SceneObject> CopyStore::TakeObject() {
  if (building_ == kNone) return nullptr;
  Spare& spare = spares_[building_];
  if (spare.nextObject == spare.objects.size()) return nullptr;
  return std::move(spare.objects[spare.nextObject++]);
}

// Starts where the last take left off: every place before it has been taken.
void* CopyStore::TakeStorage(std::type_index type) {
  if (building_ == kNone) return nullptr;
  Spare& spare = spares_[building_];
  std::vector<Storage>& storage = spare.storage;
  for (size_t i = spare.nextStorage; i < storage.size(); ++i) {
    if (!storage[i].memory || storage[i].type != type) continue;
    void* memory = std::exchange(storage[i].memory, nullptr);
    while (spare.nextStorage < storage.size() && !storage[spare.nextStorage].memory) ++spare.nextStorage;
    return memory;
  }
  return nullptr;
}

int CopyStore::SpareCount(uint64_t source) const {
  return static_cast<int>(std::count_if(spares_.begin(), spares_.end(),
                                        [source](const Spare& s) { return s.source == source && s.Ready(); }));
}

void CopyStore::Release(Spare& spare) {
  for (Storage& s : spare.storage) ::operator delete(s.memory);
  spare.storage.clear();
  spare.objects.clear();
  spare.lastSource = spare.source != 0 ? spare.source : spare.lastSource;
  spare.source = 0;
  spare.expected = 0;
  spare.nextObject = 0;
  spare.nextStorage = 0;
  spare.inBuild = false;
}

}  // namespace rp
