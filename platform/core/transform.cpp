#include "platform/core/transform.h"

#include <algorithm>

namespace rp {

namespace {

uint64_t lastVersion = 0;  // shared by every transform, so a version is never handed out twice

// Translation times rotation times scale, written out: the same numbers as multiplying the three
// matrices, without the two full products, and straight into the matrix kept.
void MakeLocalMatrix(glm::mat4& out, const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
  const glm::mat3 turn = glm::mat3_cast(rotation);
  out[0] = glm::vec4(turn[0] * scale.x, 0.0f);
  out[1] = glm::vec4(turn[1] * scale.y, 0.0f);
  out[2] = glm::vec4(turn[2] * scale.z, 0.0f);
  out[3] = glm::vec4(position, 1.0f);
}

// Both are affine (their last row is 0, 0, 0, 1), so the product leaves out the terms that row
// adds as zeros.
glm::mat4 AffineProduct(const glm::mat4& a, const glm::mat4& b) {
  glm::mat4 r;
  for (int c = 0; c < 3; ++c) r[c] = a[0] * b[c][0] + a[1] * b[c][1] + a[2] * b[c][2];
  r[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
  return r;
}

}  // namespace

void Transform::MarkStale() {
  stale_ = true;
  for (Transform* child : children_) {
    if (!child->stale_) child->MarkStale();
  }
}

// The parent is made first, so a chain is walked once however many children ask.
void Transform::Remake() const {
  if (parent_) {
    if (localStale_) {
      MakeLocalMatrix(local_, localPosition_, localRotation_, localScale_);
      localStale_ = false;
    }
    world_ = AffineProduct(parent_->WorldMatrix(), local_);
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    MakeLocalMatrix(world_, localPosition_, localRotation_, localScale_);
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  version_ = ++lastVersion;
  stale_ = false;
}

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

void Transform::Reattach(Transform* parent) {
  Detach();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  MarkStale();
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || (parent && parent->IsDescendantOf(*this))) return;
  // The world values are made only when they are to be kept: a load parents every object once.
  if (!keepWorld) {
    Reattach(parent);
    return;
  }
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  Reattach(parent);
  SetPosition(worldPos);
  SetRotation(worldRot);
  const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
  SetLocalScale(glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                          parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                          parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z));
}

}  // namespace rp
