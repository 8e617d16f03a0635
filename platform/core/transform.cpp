#include "platform/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace rp {

namespace {

uint64_t lastVersion = 0;  // shared by every transform, so a version is never handed out twice

}  // namespace

void Transform::SetLocalPosition(glm::vec3 local) {
  if (local == localPosition_) return;
  localPosition_ = local;
  MarkStale();
}

void Transform::SetLocalRotation(glm::quat local) {
  if (local == localRotation_) return;
  localRotation_ = local;
  MarkStale();
}

void Transform::SetLocalScale(glm::vec3 local) {
  if (local == localScale_) return;
  localScale_ = local;
  MarkStale();
}

void Transform::MarkStale() {
  if (stale_) return;
  stale_ = true;
  for (Transform* child : children_) child->MarkStale();
}

// The parent is made first, so a chain is walked once however many children ask.
void Transform::Remake() const {
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
  if (parent_) {
    world_ = parent_->WorldMatrix() * local;
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  version_ = ++lastVersion;
  stale_ = false;
}

glm::vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

glm::quat Transform::rotation() const {
  if (stale_) Remake();
  return worldRotation_;
}

glm::vec3 Transform::lossyScale() const {
  if (stale_) Remake();
  return worldScale_;
}

void Transform::SetPosition(glm::vec3 world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(glm::quat world) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const { return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f)); }

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  const uint64_t version = WorldVersion();
  if (inverseVersion_ != version) {
    inverse_ = glm::inverse(world_);
    inverseVersion_ = version;
  }
  return glm::vec3(inverse_ * glm::vec4(world, 1.0f));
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
  MarkStale();
  if (!keepWorld) return;
  SetPosition(worldPos);
  SetRotation(worldRot);
  const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
  SetLocalScale(glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                          parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                          parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z));
}

}  // namespace rp
