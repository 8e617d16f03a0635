#include "platform/physics/physics_world.h"

#include <algorithm>
#include <utility>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace rp {

bool PhysicsWorld::Registered(Handle handle) const {
  return handle.generation != 0 && handle.index < byId_.size() && byId_[handle.index] == handle;
}

// Each collider knows its place in the list, so adding and removing cost the same however many
// there are; a removed one leaves a gap that the next step closes.
void PhysicsWorld::Add(Collider& collider) {
  const Handle handle = collider.handle();
  if (Registered(handle)) return;
  if (byId_.size() <= handle.index) {
    byId_.resize(handle.index + 1);
    placeById_.resize(handle.index + 1);
  }
  byId_[handle.index] = handle;
  placeById_[handle.index] = static_cast<uint32_t>(colliders_.size());
  colliders_.push_back(handle);
  live_.push_back(&collider);
  collider.TakeIn();
  listChanged_ = true;
}

void PhysicsWorld::Remove(Collider& collider) {
  const Handle handle = collider.handle();
  if (!Registered(handle)) return;
  colliders_[placeById_[handle.index]] = {};
  live_[placeById_[handle.index]] = nullptr;
  ++gaps_;
  tracker_.Forget(handle.index);
  byId_[handle.index] = {};
  listChanged_ = true;
}

// The broad phase numbers its boxes by place in the list, so it closes up the same way.
void PhysicsWorld::CloseGaps() {
  if (gaps_ == 0) return;
  kept_.clear();
  size_t kept = 0;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    const Handle h = colliders_[i];
    kept_.push_back(Registered(h));
    if (!kept_.back()) continue;
    placeById_[h.index] = static_cast<uint32_t>(kept);
    live_[kept] = live_[i];
    colliders_[kept++] = h;
  }
  colliders_.resize(kept);
  live_.resize(kept);
  broadPhase_.Compact(kept_);
  gaps_ = 0;
}

void PhysicsWorld::Step(Engine& engine) {
  FindOverlaps();
  Dispatch(engine);
}

// A pair whose two colliders kept their shapes since the last step keeps its last answer, and a
// step in which nothing moved and nothing came or went changes nothing at all.
void PhysicsWorld::FindOverlaps() {
  if (!CollectColliders()) {
    began_.clear();
    ended_.clear();
    return;
  }
  broadPhase_.FindPairsInAnyOrder(bounds_, moved_, candidates_);
  current_.clear();
  for (const auto& [a, b] : candidates_) {
    const ContactKey key = MakeContactKey(live_[a]->handle().index, live_[b]->handle().index);
    const bool overlaps =
        moved_[a] || moved_[b] ? Overlaps(live_[a]->readyShape(), live_[b]->readyShape()) : tracker_.Contains(key);
    if (overlaps) current_.push_back(key);
  }
  touching_ = current_.size();
  tracker_.Update(current_, began_, ended_);
}

// Lists the colliders' bounds and whether each moved, in registration order; false when none
// moved and the list is the one of the last step. The lists are kept from step to step.
bool PhysicsWorld::CollectColliders() {
  CloseGaps();
  const size_t count = live_.size();
  bounds_.resize(count);
  moved_.resize(count);
  const bool listChanged = std::exchange(listChanged_, false);
  bool changed = listChanged;
  for (size_t i = 0; i < count; ++i) {
    const Collider& collider = *live_[i];
    const bool moved = collider.MovedSinceLastStep();
    moved_[i] = moved;
    changed |= moved;
    // A still collider's bounds stand from an earlier step, unless the list closed up under it.
    if (moved || listChanged) bounds_[i] = collider.bounds();
  }
  return changed;
}

namespace {

Collider* ColliderFor(const World& world, const std::vector<Handle>& byId, uint32_t id) {
  if (id >= byId.size()) return nullptr;
  return static_cast<Collider*>(world.ComponentAt(byId[id]));
}

// Tells every live component on `self`'s object about `other`.
template <class Call>
void Notify(Engine& engine, Collider& self, Hook hook, Call call) {
  auto& components = self.object().components();
  for (size_t i = 0; i < components.size(); ++i) {
    Component& c = *components[i];
    if (c.IsActiveAndEnabled()) engine.Guard(c, hook, [&] { call(c); });
  }
}

void Report(Engine& engine, Collider& a, Collider& b, bool began) {
  const bool trigger = a.isTrigger || b.isTrigger;
  if (!began && !trigger) return;
  for (auto [self, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
    if (trigger && began) {
      Notify(engine, *self, Hook::TriggerEntered, [o = other](Component& c) { c.OnTriggerEntered(*o); });
    } else if (trigger) {
      Notify(engine, *self, Hook::TriggerLeft, [o = other](Component& c) { c.OnTriggerLeft(*o); });
    } else {
      Notify(engine, *self, Hook::ContactBegan, [o = other](Component& c) { c.OnContactBegan(*o); });
    }
  }
}

}  // namespace

void PhysicsWorld::Dispatch(Engine& engine) {
  for (bool began : {false, true}) {
    for (ContactKey key : began ? began_ : ended_) {
      Collider* a = ColliderFor(engine.world(), byId_, static_cast<uint32_t>(key >> 32));
      Collider* b = ColliderFor(engine.world(), byId_, static_cast<uint32_t>(key & 0xffffffffu));
      if (a && b) Report(engine, *a, *b, began);
    }
  }
}

}  // namespace rp
