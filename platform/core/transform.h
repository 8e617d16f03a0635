#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace rp {

class SceneObject;

// Position, rotation and scale relative to the parent, plus the parent and child links.
// Every change goes through a setter, which marks this transform and everything below it stale;
// the world matrix is made again only for a stale transform, when it is next asked for.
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
  void SetLocalPosition(glm::vec3 local);
  void SetLocalRotation(glm::quat local);
  void SetLocalScale(glm::vec3 local);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void SetPosition(glm::vec3 world);
  void SetRotation(glm::quat world);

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
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;

  // Moves this transform under `parent` (nullptr: to the root). With keepWorld the object stays
  // where it is in the world; without it the local values are kept.
  void SetParent(Transform* parent, bool keepWorld);
  bool IsDescendantOf(const Transform& other) const;

 private:
  void Detach();
  void MarkStale();
  void Remake() const;

  SceneObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};

  // A stale transform's children are stale too, so marking stops at the first stale one.
  mutable bool stale_ = true;
  mutable uint64_t version_ = 0;
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 worldScale_{1.0f};
  mutable uint64_t inverseVersion_ = 0;  // the version `inverse_` was made for
  mutable glm::mat4 inverse_{1.0f};
};

}  // namespace rp
