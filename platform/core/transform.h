#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/quat_product.h"

namespace rp {

class SceneObject;

// Position, rotation and scale relative to the parent, plus the parent and child links.
// Every change goes through a setter, which marks this transform and everything below it stale;
// the world matrix is made again only for a stale transform, when it is next asked for. The
// accessors asked for every physics step are inline, so a fresh transform answers without a call.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  // Writing the value already held is no change; a NaN always is one.
  void SetLocalPosition(glm::vec3 local) {
    if (local == localPosition_) return;
    localPosition_ = local;
    LocalChanged();
  }
  void SetLocalRotation(glm::quat local) {
    if (local == localRotation_) return;
    localRotation_ = local;
    LocalChanged();
  }
  void SetLocalScale(glm::vec3 local) {
    if (local == localScale_) return;
    localScale_ = local;
    LocalChanged();
  }

  glm::vec3 position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
  // A root's world values are its local ones, and a stale transform's are made from its parent's
  // as a remake makes them, so asking for them makes no matrix.
  glm::quat rotation() const {
    if (!parent_) return localRotation_;
    return stale_ ? QuatProduct(parent_->rotation())(localRotation_) : worldRotation_;
  }
  glm::vec3 lossyScale() const {
    if (!parent_) return localScale_;
    return stale_ ? parent_->lossyScale() * localScale_ : worldScale_;
  }
  void SetPosition(glm::vec3 world) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world); }
  void SetRotation(glm::quat world) {
    SetLocalRotation(parent_ ? QuatProduct(glm::inverse(parent_->rotation()))(world) : world);
  }

  glm::mat4 LocalToWorld() const { return WorldMatrix(); }
  const glm::mat4& WorldMatrix() const {
    if (stale_) Remake();
    return world_;
  }
  // Changes whenever the world matrix is made again: equal numbers mean the object has not moved.
  uint64_t WorldVersion() const {
    if (stale_) Remake();
    return version_;
  }
  glm::vec3 TransformPoint(glm::vec3 local) const { return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f)); }
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;

  // Moves this transform under `parent` (nullptr: to the root). With keepWorld the object stays
  // where it is in the world; without it the local values are kept.
  void SetParent(Transform* parent, bool keepWorld);
  bool IsDescendantOf(const Transform& other) const;

 private:
  void Detach();
  void Reattach(Transform* parent);
  void LocalChanged() {
    localStale_ = true;
    if (!stale_) MarkStale();
  }
  void MarkStale();
  void Remake() const;

  // What a remake reads and writes comes first, so it touches as few cache lines as it can.
  Transform* parent_ = nullptr;
  // A stale transform's children are stale too, so marking stops at the first stale one.
  mutable bool stale_ = true;
  // The local matrix of a transform with a parent, kept while its own values stay: a parent's
  // move then costs its children one product each. A root makes its world matrix directly.
  mutable bool localStale_ = true;
  mutable uint64_t version_ = 0;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 worldScale_{1.0f};
  mutable glm::mat4 local_{1.0f};

  SceneObject& owner_;
  std::vector<Transform*> children_;
  mutable uint64_t inverseVersion_ = 0;  // the version `inverse_` was made for
  mutable glm::mat4 inverse_{1.0f};
};

}  // namespace rp
