#include "platform/core/transform.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace rp {

namespace {

uint64_t lastVersion = 0;  // shared by every transform, so a version is never handed out twice

using Lanes = float __attribute__((vector_size(16)));
using LaneBits = int32_t __attribute__((vector_size(16)));

// Translation times rotation times scale, written out: the same numbers as multiplying the three
// matrices, without the two full products, and straight into the matrix kept. The rotation's
// columns are glm's, a column at a time: each entry sums the same two products as glm's does, a
// difference as the sum with the negated product, and 1 - 2s as 1 + (-2)s, where the entries
// without the 1 add -0, which leaves every value as it is. Inlined: a root's remake is little more.
[[gnu::always_inline]] inline void MakeLocalMatrix(glm::mat4& out, const glm::vec3& position, const glm::quat& rotation,
                                                   const glm::vec3& scale) {
  static_assert(sizeof(glm::quat) == sizeof(Lanes) && offsetof(glm::quat, x) == 0 && offsetof(glm::quat, w) == 12);
  // Copied, not cast: the quaternion and the matrix columns need not sit on 16-byte boundaries.
  Lanes q;  // x, y, z, w, the order glm keeps
  std::memcpy(&q, &rotation, sizeof q);
  const Lanes n = q * Lanes{1.0f, 1.0f, 1.0f, -1.0f};  // lane 7 of a pair below is -w
  const Lanes sums[3] = {
      __builtin_shufflevector(q, q, 1, 0, 0, 3) * __builtin_shufflevector(q, q, 1, 1, 2, 3) +
          __builtin_shufflevector(q, n, 2, 3, 7, 3) * __builtin_shufflevector(q, q, 2, 2, 1, 3),
      __builtin_shufflevector(q, q, 0, 0, 1, 3) * __builtin_shufflevector(q, q, 1, 0, 2, 3) +
          __builtin_shufflevector(q, n, 7, 2, 3, 3) * __builtin_shufflevector(q, q, 2, 2, 0, 3),
      __builtin_shufflevector(q, q, 0, 1, 0, 3) * __builtin_shufflevector(q, q, 2, 2, 0, 3) +
          __builtin_shufflevector(q, n, 3, 7, 1, 3) * __builtin_shufflevector(q, q, 1, 0, 1, 3),
  };
  const Lanes ones[3] = {{1.0f, -0.0f, -0.0f, 0.0f}, {-0.0f, 1.0f, -0.0f, 0.0f}, {-0.0f, -0.0f, 1.0f, 0.0f}};
  const Lanes twos[3] = {{-2.0f, 2.0f, 2.0f, 0.0f}, {2.0f, -2.0f, 2.0f, 0.0f}, {2.0f, 2.0f, -2.0f, 0.0f}};
  for (int c = 0; c < 3; ++c) {
    const Lanes column = (ones[c] + twos[c] * sums[c]) * scale[c];
    LaneBits affine;
    std::memcpy(&affine, &column, sizeof affine);
    affine &= LaneBits{-1, -1, -1, 0};  // last row 0
    std::memcpy(&out[c], &affine, sizeof affine);
  }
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

// A child without children of its own is marked here, without a call. Not inlined into itself,
// so the walk over a few children stays a short loop.
[[gnu::noinline]] void Transform::MarkStale() {
  stale_ = true;
  for (Transform* child : children_) {
    if (child->stale_) continue;
    if (child->children_.empty()) {
      child->stale_ = true;
    } else {
      child->MarkStale();
    }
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
    worldRotation_ = QuatProduct(parent_->worldRotation_)(localRotation_);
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
