#include "platform/physics/collider.h"

#include <cstring>
#include <type_traits>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace rp {

void Collider::OnEnabled() { engine().physics().Add(*this); }
void Collider::OnDisabled() { engine().physics().Remove(*this); }

namespace {

// Equal bit for bit, a word at a time and without a call: a shape that moved differs in its first
// word or so.
template <class T>
bool SameWords(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(uint32_t) == 0);
  constexpr size_t kWords = sizeof(T) / sizeof(uint32_t);
  uint32_t wa[kWords];
  uint32_t wb[kWords];
  std::memcpy(wa, &a, sizeof(T));
  std::memcpy(wb, &b, sizeof(T));
  for (size_t i = 0; i < kWords; ++i) {
    if (wa[i] != wb[i]) return false;
  }
  return true;
}

}  // namespace

// An object turned about its sphere's centre, or marked moved when nothing changed, keeps its
// shape, and its pairs keep their answers.
void Collider::Reshape() const {
  seenVersion_ = object().transform().WorldVersion();
  seenCenter_ = center;
  seenExtent_ = Extent();
  if (!(isBox_ ? TakeBox() : TakeSphere())) return;
  shaped_ = true;
  moved_ = true;
}

bool Collider::TakeBox() const {
  const Box box = static_cast<const BoxCollider*>(this)->WorldBox();
  if (shaped_ && SameWords(box, box_)) return false;
  box_ = box;
  MakeReady(box, ready_, bounds_);
  return true;
}

bool Collider::TakeSphere() const {
  const Sphere sphere = static_cast<const SphereCollider*>(this)->WorldSphere();
  if (shaped_ && SameWords(sphere, sphere_)) return false;
  sphere_ = sphere;
  ready_ = MakeReady(sphere);
  bounds_ = BoundsOf(ready_);
  return true;
}

}  // namespace rp
