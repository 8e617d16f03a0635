#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace rp {

class SceneObject;

// Position, rotation and scale relative to the parent, plus the parent and child links.
// The local values are plain fields that anyone may set, so the world matrix is kept together
// with the values it was made from and made again only when they, or a parent's matrix, differ.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }

  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void SetPosition(glm::vec3 world);
  void SetRotation(glm::quat world);

  glm::mat4 LocalToWorld() const { return WorldMatrix(); }
  const glm::mat4& WorldMatrix() const {
    Refresh();
    return cache_.world;
  }
  // Changes whenever the world matrix does: equal numbers mean the object has not moved.
  uint64_t WorldVersion() const {
    Refresh();
    return cache_.version;
  }
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;

  // Moves this transform under `parent` (nullptr: to the root). With keepWorld the object stays
  // where it is in the world; without it the local values are kept.
  void SetParent(Transform* parent, bool keepWorld);
  bool IsDescendantOf(const Transform& other) const;

  // While one lives, nothing moves: each transform compares its values with its cache once and
  // trusts the cache after that, so a pass over many objects below one parent checks the parent
  // once instead of once for each of them. Only for passes that run no game code.
  class StillPass {
   public:
    StillPass();
    ~StillPass();
    StillPass(const StillPass&) = delete;
    StillPass& operator=(const StillPass&) = delete;

   private:
    uint64_t outer_;
  };

 private:
  void Detach();
  void Refresh() const {
    if (stillPass_ == 0 || cache_.checkedIn != stillPass_) Recheck();
  }
  void Recheck() const;

  static inline uint64_t stillPass_ = 0;  // the still pass under way, 0 outside one

  SceneObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  // What the checks read first comes first, next to the local values.
  struct Cache {
    uint64_t checkedIn = 0;  // the still pass that last compared the values
    uint64_t version = 0;    // 0: never made
    uint64_t parentVersion = 0;
    const Transform* parent = nullptr;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    glm::mat4 world{1.0f};
    glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 worldScale{1.0f};
    uint64_t inverseVersion = 0;  // the version `inverse` was made for
    glm::mat4 inverse{1.0f};
  };
  mutable Cache cache_;
};

}  // namespace rp
