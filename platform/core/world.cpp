#include "platform/core/world.h"

#include <algorithm>
#include <limits>
#include <new>

#include "platform/core/engine.h"
#include "platform/core/type_name.h"

namespace rp {
namespace {

// Pre-order list of `root` and everything below it.
void CollectTree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().children()) CollectTree(child->object(), out);
}

}  // namespace

World::World() : ownLog_(std::make_unique<Log>()) {}
World::World(Engine& engine) : engine_(&engine) {}
World::~World() = default;

Log& World::log() const { return engine_ ? engine_->log() : *ownLog_; }

double World::Now() const { return engine_ ? engine_->time().time() : 0.0; }

void World::ReportHookError(const Component& component, Hook hook, std::string_view what) {
  log().Error(component.object().Path() + ": " + ClassName(typeid(component)) + " (" + std::string(HookName(hook)) +
              "): " + std::string(what));
}

// ---- objects -------------------------------------------------------------------------------

SceneObject& World::CreateObject(std::string_view name, SceneObject* parent) {
  std::unique_ptr<SceneObject> made = copyStore_.TakeObject();
  if (made) {
    made->Renew(name);
  } else {
    made = std::make_unique<SceneObject>(*this, std::string(name));
  }
  objects_.push_back(std::move(made));
  SceneObject& object = *objects_.back();
  object.handle_ = slots_.objects.Add(&object);
  object.creationOrder_ = ++createCount_;
  object.sceneIndex_ = parent ? parent->sceneIndex_ : sceneIndex_;
  if (parent) object.transform_.SetParent(&parent->transform_, false);
  if (holdDepth_ > 0) {
    held_.push_back(object.handle_);
  } else {
    Wake(object);
  }
  return object;
}

Component& World::AddComponent(SceneObject& object, std::unique_ptr<Component> owned) {
  Component& c = *owned;
  c.object_ = &object;
  c.handle_ = slots_.components.Add(&c);
  c.attachOrder_ = ++attachCount_;
  object.components_.push_back(std::move(owned));
  components_.push_back(&c);
  if (object.awake_ && object.activeInHierarchy_) {
    Create(c);
    Enable(c);
  }
  return c;
}

Component& World::AddRenewable(SceneObject& object, std::type_index type, MakeAt makeAt) {
  void* memory = copyStore_.TakeStorage(type);
  std::unique_ptr<Component> made;
  try {
    made.reset(makeAt(memory));
  } catch (...) {
    ::operator delete(memory);
    throw;
  }
  made->renewable_ = true;
  return AddComponent(object, std::move(made));
}

void World::ReleaseHold() {
  if (--holdDepth_ > 0) return;
  ScratchLists<SceneObject*>::Lease woken(objectLists_);
  for (Handle h : held_) {
    if (SceneObject* o = ObjectAt(h)) woken->push_back(o);
  }
  held_.clear();
  WakeObjects(*woken);
}

void World::Wake(SceneObject& root) {
  ScratchLists<SceneObject*>::Lease tree(objectLists_);
  CollectTree(root, *tree);
  WakeObjects(*tree);
}

// Every woken object knows whether it is active before the first hook runs, so a hook that looks
// for another object of the same scene finds it wherever it stands in the file.
void World::WakeObjects(const std::vector<SceneObject*>& woken) {
  ScratchLists<SceneObject*>::Lease roots(objectLists_);
  for (SceneObject* o : woken) {
    if (!o->parent() || o->parent()->awake_) roots->push_back(o);
  }
  for (SceneObject* o : woken) o->awake_ = true;
  for (SceneObject* root : *roots) SetActiveFlags(*root);
  for (SceneObject* o : woken) {
    // Index loop: hooks may add components while we walk.
    for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
      Component& c = *o->components_[i];
      Create(c);
      Enable(c);
    }
  }
}

// Sets the flags of a subtree without running hooks.
void World::SetActiveFlags(SceneObject& object) {
  SceneObject* parent = object.parent();
  object.activeInHierarchy_ = object.activeSelf_ && (!parent || parent->activeInHierarchy_);
  for (Transform* child : object.transform_.children()) SetActiveFlags(child->object());
}

void World::Create(Component& c) {
  if (c.created_) return;
  c.created_ = true;
  Guard(c, Hook::Created, [&] { c.OnCreated(); });
}

void World::RefreshActivation(SceneObject& object) {
  if (!object.awake_) return;
  SceneObject* parent = object.parent();
  const bool active = object.activeSelf_ && (!parent || parent->activeInHierarchy_);
  if (active != object.activeInHierarchy_) {
    object.activeInHierarchy_ = active;
    // Index loops: hooks may add components or children while we walk.
    for (size_t i = 0; i < object.components_.size() && object.activeInHierarchy_ == active; ++i) {
      Component& c = *object.components_[i];
      if (!active) {
        Disable(c);
        continue;
      }
      Create(c);
      Enable(c);
    }
  }
  auto& children = object.transform_.children();
  for (size_t i = 0; i < children.size(); ++i) RefreshActivation(children[i]->object());
}

void World::Enable(Component& c) {
  if (c.live_ || !c.enabled_ || !c.created_ || !c.object_->activeInHierarchy_) return;
  c.live_ = true;
  if (c.started_) JoinHookLists(c);
  if (!c.started_ && !c.queuedFirstFrame_) {
    c.queuedFirstFrame_ = true;
    waitingFirstFrame_.push_back(c.handle_);
  }
  Guard(c, Hook::Enabled, [&] { c.OnEnabled(); });
}

void World::Disable(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  Leave(frameHooks_, c);
  Leave(physicsHooks_, c);
  if (engine_) engine_->routines().StopOwnedBy(c.handle_);
  Guard(c, Hook::Disabled, [&] { c.OnDisabled(); });
}

SceneObject& World::Instantiate(const ObjectTemplate& source, glm::vec3 position, glm::quat rotation,
                                SceneObject* parent, bool keepWorldPosition) {
  HookHold hold(*this);
  SceneObject& copy = BuildCopy(source);
  if (parent) {
    copy.transform_.SetParent(&parent->transform_, false);
    copy.sceneIndex_ = parent->sceneIndex_;
  }
  if (keepWorldPosition || !parent) {
    copy.transform_.SetPosition(position);
    copy.transform_.SetRotation(rotation);
  } else {
    copy.transform_.SetLocalPosition(position);
    copy.transform_.SetLocalRotation(rotation);
  }
  return copy;
}

SceneObject& World::BuildCopy(const ObjectTemplate& source) {
  CopyStore::Build build(copyStore_, source.serial());
  SceneObject& copy = source.Build(*this);
  copy.copyOf_ = source.serial();
  return copy;
}

void World::Remove(SceneObject& object) {
  if (object.removalRequested_) return;
  object.removalRequested_ = true;
  removals_.push_back(object.handle_);
}

void World::RemoveAfter(SceneObject& object, float seconds) {
  delayedRemovals_.push_back({object.handle_, Now() + seconds});
  firstDelayedAt_ = std::min(firstDelayedAt_, delayedRemovals_.back().at);
}

void World::MarkSurvivesLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent()) root = root->parent();
  std::vector<SceneObject*> tree;
  CollectTree(*root, tree);
  for (SceneObject* o : tree) {
    o->survivesLoads_ = true;
    o->sceneIndex_ = -1;
  }
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o->awake_ && o->activeInHierarchy_ && o->CompareTag(tag)) return o.get();
  }
  return nullptr;
}

SceneObject* World::FindByPath(std::string_view path) const {
  for (const auto& o : objects_) {
    if (o->awake_ && o->Path() == path) return o.get();
  }
  return nullptr;
}

// ---- frame stages ----------------------------------------------------------------------------

std::vector<World::HookEntry>::iterator World::FirstAfter(std::vector<HookEntry>& entries, uint64_t order) {
  return std::upper_bound(entries.begin(), entries.end(), order,
                          [](uint64_t o, const HookEntry& e) { return o < e.order; });
}

void World::Join(HookList& list, Component& c) {
  auto it = FirstAfter(list.entries, c.attachOrder_ - 1);
  ++list.changes;
  if (it != list.entries.end() && it->order == c.attachOrder_) {
    if (!it->component) --list.holes;
    it->component = &c;
    return;
  }
  list.entries.insert(it, {c.attachOrder_, &c});
}

// A component is in the lists while it is live and has had its first frame, so the walks need not
// ask which have.
void World::JoinHookLists(Component& c) {
  if (!c.noFrameHook_) Join(frameHooks_, c);
  if (!c.noPhysicsHook_) Join(physicsHooks_, c);
}

void World::Leave(HookList& list, const Component& c) {
  auto it = FirstAfter(list.entries, c.attachOrder_ - 1);
  if (it == list.entries.end() || it->component != &c) return;
  it->component = nullptr;
  ++list.holes;
  ++list.changes;
}

void World::CloseHoles(HookList& list) {
  if (list.holes == 0) return;
  std::erase_if(list.entries, [](const HookEntry& e) { return e.component == nullptr; });
  list.holes = 0;
  ++list.changes;
}

// Components attached during a stage wait for the next frame. Hooks may switch others on or off
// as the walk goes: after each call the walk goes on from the next creation order still in the
// list, so one switched on ahead of it runs this frame and one switched off does not. A component
// found to have no hook of its own leaves the list for good.
// While the list stays as it was, the walk keeps its place and its end (every entry was attached
// before the stage) without looking them up again; the rare changes are dealt with out of the loop.
template <class Call>
void World::RunHooks(HookList& list, bool Component::*noHook, Hook hook, Call call) {
  CloseHoles(list);
  const uint64_t last = attachCount_;
  Place place{list.entries.data(), list.entries.data() + list.entries.size()};
  const HookEntry* at = place.at;
  while (at < place.end) {
    Component* c = at->component;
    ++at;
    if (!c) continue;
    const uint64_t changes = list.changes;
    Guard(*c, hook, [&] { call(*c); });
    if (c->*noHook || list.changes != changes) {
      place = Resumed(list, last, *c, c->*noHook);
      at = place.at;
    }
  }
}

// After a call that changed the list, or that found the component without the hook: the first
// entry after `c`, and the end of those attached up to `last`.
World::Place World::Resumed(HookList& list, uint64_t last, const Component& c, bool leaves) {
  if (leaves) Leave(list, c);
  const HookEntry* entries = list.entries.data();
  return {entries + (FirstAfter(list.entries, c.attachOrder_) - list.entries.begin()),
          entries + (FirstAfter(list.entries, last) - list.entries.begin())};
}

void World::RunPhysicsHooks() {
  RunHooks(physicsHooks_, &Component::noPhysicsHook_, Hook::PhysicsStep, [](Component& c) { c.OnPhysicsStep(); });
}

// Walks only the components enabled since the last time that have not had their first frame: a
// component joins the list when it goes live, and one disabled again before its turn leaves it
// until it is enabled once more.
void World::RunFirstFrames() {
  if (waitingFirstFrame_.empty()) return;
  firstFramesDue_.clear();
  for (Handle h : waitingFirstFrame_) {
    Component* c = slots_.components.Get(h);
    if (!c) continue;
    c->queuedFirstFrame_ = false;
    if (!c->started_ && c->live_) firstFramesDue_.push_back({c->attachOrder_, h});
  }
  waitingFirstFrame_.clear();
  std::sort(firstFramesDue_.begin(), firstFramesDue_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, h] : firstFramesDue_) {
    Component* c = slots_.components.Get(h);
    if (!c || c->started_ || !c->live_) continue;
    c->started_ = true;
    JoinHookLists(*c);
    Guard(*c, Hook::FirstFrame, [&] { c->OnFirstFrame(); });
  }
}

void World::RunFrameHooks() {
  RunHooks(frameHooks_, &Component::noFrameHook_, Hook::Frame, [](Component& c) { c.OnFrame(); });
}

// ---- removal ---------------------------------------------------------------------------------

// Frees what DestroyNow or DiscardHeld took out of the handle tables. Called once after a whole
// batch of removals, so removing many objects costs time in proportion to their number.
void World::DropDeadEntries() {
  deadEntries_ = false;
  const auto firstComponent =
      std::lower_bound(components_.begin(), components_.end(), firstDeadComponent_,
                       [](const Component* c, uint64_t order) { return c->attachOrder_ < order; });
  const auto dead = [&](Component* c) { return slots_.components.Get(c->handle_) != c; };
  components_.erase(std::remove_if(firstComponent, components_.end(), dead), components_.end());
  const auto firstObject =
      std::lower_bound(objects_.begin(), objects_.end(), firstDeadObject_,
                       [](const std::unique_ptr<SceneObject>& o, uint64_t order) { return o->creationOrder_ < order; });
  auto kept = firstObject;
  for (auto it = firstObject; it != objects_.end(); ++it) {
    std::unique_ptr<SceneObject>& o = *it;
    if (slots_.objects.Get(o->handle_) == o.get()) {
      if (kept != it) *kept = std::move(o);
      ++kept;
    } else if (o->sparePlace_ != 0) {
      KeepSpare(std::move(o));
    }
  }
  objects_.erase(kept, objects_.end());
  firstDeadObject_ = firstDeadComponent_ = UINT64_MAX;
}

void World::NoteDead(const SceneObject& o) {
  firstDeadObject_ = std::min(firstDeadObject_, o.creationOrder_);
  for (const auto& c : o.components_) firstDeadComponent_ = std::min(firstDeadComponent_, c->attachOrder_);
}

// The top of a removed template copy: its objects' storage is kept for the next copy.
void World::KeepForNextCopy(const SceneObject& root, const std::vector<SceneObject*>& tree) {
  if (root.copyOf_ == 0) return;
  const uint32_t place = copyStore_.Reserve(root.copyOf_, tree.size());
  for (SceneObject* o : tree) o->sparePlace_ = place;
}

// Components are destroyed here, as every removed one is, and only their memory is kept.
void World::KeepSpare(std::unique_ptr<SceneObject> object) {
  const uint32_t place = std::exchange(object->sparePlace_, 0);
  for (std::unique_ptr<Component>& c : object->components_) {
    if (!c->renewable_) {
      c.reset();
      continue;
    }
    Component* component = c.release();
    const std::type_index type(typeid(*component));
    void* memory = dynamic_cast<void*>(component);
    component->~Component();
    copyStore_.KeepStorage(place, type, memory);
  }
  object->components_.clear();
  object->transform_.SetParent(nullptr, false);
  copyStore_.KeepObject(place, std::move(object));
}

// One pass, in the order asked: due entries are requested, and they and those whose object went
// leave. A frame before the first is due passes them by.
void World::RequestDueRemovals() {
  const double now = Now();
  if (now < firstDelayedAt_) return;
  firstDelayedAt_ = std::numeric_limits<double>::infinity();
  size_t kept = 0;
  for (const DelayedRemoval& delayed : delayedRemovals_) {
    SceneObject* o = ObjectAt(delayed.object);
    if (o && now >= delayed.at) Remove(*o);
    if (o && now < delayed.at) {
      delayedRemovals_[kept++] = delayed;
      firstDelayedAt_ = std::min(firstDelayedAt_, delayed.at);
    }
  }
  delayedRemovals_.erase(delayedRemovals_.begin() + static_cast<std::ptrdiff_t>(kept), delayedRemovals_.end());
}

// Hooks run here may add components or objects, or ask for more removals: lists are walked by
// index, and the tree is collected again before it is freed, so what they add goes with it.
void World::DestroyNow(SceneObject& root) {
  std::vector<SceneObject*>& tree = doomed_;  // reused, so removing objects in play allocates nothing
  tree.clear();
  CollectTree(root, tree);
  for (SceneObject* o : tree) o->activeInHierarchy_ = false;
  for (SceneObject* o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) Disable(*o->components_[i]);
  }
  for (SceneObject* o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.created_) Guard(c, Hook::Removed, [&] { c.OnRemoved(); });
    }
  }
  root.transform_.SetParent(nullptr, false);
  tree.clear();
  CollectTree(root, tree);
  for (SceneObject* o : tree) {
    for (auto& c : o->components_) slots_.components.Remove(c->handle_);
    slots_.objects.Remove(o->handle_);
    o->removalRequested_ = true;
    o->awake_ = false;
    NoteDead(*o);
  }
  KeepForNextCopy(root, tree);
  deadEntries_ = true;
}

void World::FlushRemovals() {
  if (!delayedRemovals_.empty()) RequestDueRemovals();
  while (!removals_.empty()) {
    std::vector<Handle>& batch = removalBatch_;
    batch.clear();
    batch.swap(removals_);
    // An entry whose object went with a parent earlier in the batch reads as missing.
    for (Handle h : batch) {
      if (SceneObject* o = ObjectAt(h)) DestroyNow(*o);
    }
  }
  if (deadEntries_) DropDeadEntries();
}

void World::DiscardHold() {
  if (--holdDepth_ == 0) DiscardHeld();
}

void World::DiscardHeld() {
  for (Handle h : held_) {
    if (SceneObject* o = ObjectAt(h)) o->removalRequested_ = true;
  }
  for (Handle h : held_) {
    SceneObject* o = ObjectAt(h);
    if (!o) continue;
    for (auto& c : o->components_) slots_.components.Remove(c->handle_);
    slots_.objects.Remove(o->handle_);
    o->transform_.SetParent(nullptr, false);
    NoteDead(*o);
  }
  held_.clear();
  DropDeadEntries();
}

// ---- scene loads -----------------------------------------------------------------------------

void World::BeginLoad() {
  firstLoaded_ = objects_.size();
  ++holdDepth_;
}

void World::AbortLoad() {
  --holdDepth_;
  DiscardHeld();
}

void World::CommitLoad(int buildIndex) {
  // The old scene goes first, then the new one wakes up; survivors stay.
  std::vector<Handle> oldRoots;
  for (size_t i = 0; i < firstLoaded_; ++i) {
    SceneObject& o = *objects_[i];
    if (!o.survivesLoads_ && !o.parent() && o.awake_) oldRoots.push_back(o.handle_);
  }
  for (Handle h : oldRoots) {
    if (SceneObject* root = ObjectAt(h)) DestroyNow(*root);
  }
  // The old scene's entries are dropped with those of the removals below, in one pass: until
  // then they are asleep and inactive, so no lookup of the waking hooks finds them.
  sceneIndex_ = buildIndex;
  for (Handle h : held_) {
    if (SceneObject* o = ObjectAt(h)) o->sceneIndex_ = buildIndex;
  }
  ReleaseHold();
  FlushRemovals();  // copies that removed themselves while waking are gone before anyone is told
}

}  // namespace rp
