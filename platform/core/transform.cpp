#include "platform/core/transform.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

namespace rp {

namespace {

uint64_t lastVersion = 0;  // shared by every transform, so a version is never handed out twice
uint64_t lastPass = 0;

// Bit for bit: a value written again unchanged keeps the cache, and so does a NaN.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

Transform::StillPass::StillPass() : outer_(stillPass_) {
  if (stillPass_ == 0) stillPass_ = ++lastPass;
}

Transform::StillPass::~StillPass() { stillPass_ = outer_; }

// Makes the world matrix again if the local values or the parent's matrix changed since it was
// made.
void Transform::Recheck() const {
  cache_.checkedIn = stillPass_;
  const uint64_t parentVersion = parent_ ? parent_->WorldVersion() : 0;
  if (cache_.version != 0 && cache_.parent == parent_ && cache_.parentVersion == parentVersion &&
      SameBits(cache_.position, localPosition) && SameBits(cache_.rotation, localRotation) &&
      SameBits(cache_.scale, localScale)) {
    return;
  }
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                          glm::scale(glm::mat4(1.0f), localScale);
  cache_.world = parent_ ? parent_->cache_.world * local : local;
  cache_.worldRotation = parent_ ? parent_->cache_.worldRotation * localRotation : localRotation;
  cache_.worldScale = parent_ ? parent_->cache_.worldScale * localScale : localScale;
  cache_.position = localPosition;
  cache_.rotation = localRotation;
  cache_.scale = localScale;
  cache_.parent = parent_;
  cache_.parentVersion = parentVersion;
  cache_.version = ++lastVersion;
}

glm::vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

glm::quat Transform::rotation() const {
  Refresh();
  return cache_.worldRotation;
}

glm::vec3 Transform::lossyScale() const {
  Refresh();
  return cache_.worldScale;
}

void Transform::SetPosition(glm::vec3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(glm::quat world) {
  localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const { return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f)); }

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  Refresh();
  if (cache_.inverseVersion != cache_.version) {
    cache_.inverse = glm::inverse(cache_.world);
    cache_.inverseVersion = cache_.version;
  }
  return glm::vec3(cache_.inverse * glm::vec4(world, 1.0f));
}

bool Transform::IsDescendantOf(const Transform& other) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

void Transform::Detach() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || (parent && parent->IsDescendantOf(*this))) return;
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  Detach();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (!keepWorld) return;
  SetPosition(worldPos);
  SetRotation(worldRot);
  const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
  localScale = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                         parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                         parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
}

}  // namespace rp
