#pragma once

#include <vector>

#include "platform/core/handle.h"
#include "platform/physics/broad_phase.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/shapes.h"

namespace rp {

class Collider;
class Engine;
class World;

// Finds overlapping colliders once per physics step and reports the changes. Events are collected
// first and dispatched afterwards, each re-checking that both colliders still exist. A collider
// that is disabled or removed leaves its pairs silently: there is no left event for it.
class PhysicsWorld {
 public:
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Step(Engine& engine);
  size_t ColliderCount() const { return colliders_.size() - gaps_; }
  size_t ContactCount() const { return touching_; }

 private:
  bool Registered(Handle handle) const;
  void CloseGaps();
  void FindOverlaps();
  bool CollectColliders();
  void Dispatch(Engine& engine);

  std::vector<Handle> colliders_;  // registration order
  // For each of colliders_, nullptr where it was removed; a collider is removed before it goes.
  std::vector<Collider*> live_;
  std::vector<Aabb> bounds_;
  std::vector<uint8_t> moved_;  // for each of live_: its shape changed since the last step
  std::vector<uint8_t> kept_;   // CloseGaps: for each place in colliders_, whether it stays
  std::vector<ColliderPair> candidates_;
  std::vector<ContactKey> current_, began_, ended_;
  std::vector<Handle> byId_;         // collider handle for each id (the handle's index)
  std::vector<uint32_t> placeById_;  // where each id stands in colliders_
  size_t gaps_ = 0;                  // removed entries not yet closed up
  SweepBroadPhase broadPhase_;
  ContactTracker tracker_;
  size_t touching_ = 0;
  bool listChanged_ = false;  // a collider came or went since the last step
};

}  // namespace rp
