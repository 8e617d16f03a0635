#include "platform/core/transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"

namespace rp {
namespace {

// The world matrix built from scratch by walking up the parents.
glm::mat4 Expected(const Transform& t) {
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition) * glm::mat4_cast(t.localRotation) *
                          glm::scale(glm::mat4(1.0f), t.localScale);
  return t.parent() ? Expected(*t.parent()) * local : local;
}

glm::quat ExpectedRotation(const Transform& t) {
  return t.parent() ? ExpectedRotation(*t.parent()) * t.localRotation : t.localRotation;
}

glm::vec3 ExpectedScale(const Transform& t) {
  return t.parent() ? ExpectedScale(*t.parent()) * t.localScale : t.localScale;
}

void ExpectNear(const glm::mat4& a, const glm::mat4& b, const char* what) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-5f) << what << " [" << c << "][" << r << "]";
  }
}

// World matrices are kept between calls: each change below, to the object itself or to any
// object above it, must show in the next answer, and nothing else may change the version.
TEST(Transform, TheKeptWorldMatrixFollowsEveryChangeAboveAndAtTheObject) {
  Engine engine;
  SceneObject& top = engine.CreateObject("top");
  SceneObject& middle = engine.CreateObject("middle", &top);
  SceneObject& leaf = engine.CreateObject("leaf", &middle);
  SceneObject& other = engine.CreateObject("other");
  Transform& t = leaf.transform();
  t.localPosition = {1, 2, 3};
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"own position", [&] { t.localPosition.x = 5; }},
      {"own rotation", [&] { t.localRotation = glm::angleAxis(0.5f, glm::vec3(0, 1, 0)); }},
      {"own scale",
       [&] {
         t.localScale = {2, 1, 1};
       }},
      {"parent position",
       [&] {
         middle.transform().localPosition = {0, 4, 0};
       }},
      {"grandparent rotation", [&] { top.transform().localRotation = glm::angleAxis(1.0f, glm::vec3(1, 0, 0)); }},
      {"grandparent scale",
       [&] {
         top.transform().localScale = {1, 3, 1};
       }},
      {"a new parent", [&] { t.SetParent(&other.transform(), false); }},
      {"the new parent moves",
       [&] {
         other.transform().localPosition = {-7, 0, 0};
       }},
      {"back to the root", [&] { t.SetParent(nullptr, true); }},
  };
  uint64_t version = t.WorldVersion();
  ExpectNear(t.LocalToWorld(), Expected(t), "at the start");
  for (const Case& c : cases) {
    c.change();
    const glm::mat4 before = Expected(t);
    ExpectNear(t.LocalToWorld(), before, c.what);
    EXPECT_NE(t.WorldVersion(), version) << c.what;
    version = t.WorldVersion();
    EXPECT_EQ(t.WorldVersion(), version) << "asking again after " << c.what;
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(t.position()[axis], before[3][axis], 1e-4f) << c.what;
    EXPECT_LT(glm::length(t.rotation() - ExpectedRotation(t)), 1e-5f) << c.what;
    EXPECT_LT(glm::length(t.lossyScale() - ExpectedScale(t)), 1e-5f) << c.what;
  }
  middle.transform().localPosition = {9, 9, 9};  // no longer above the leaf
  EXPECT_EQ(t.WorldVersion(), version) << "a former parent's move";
}

// A still pass trusts what it checked; a change after it ends shows, in the next pass too.
TEST(Transform, AChangeAfterAStillPassShowsInTheNextOne) {
  Engine engine;
  SceneObject& parent = engine.CreateObject("parent");
  SceneObject& child = engine.CreateObject("child", &parent);
  const Transform& t = child.transform();
  uint64_t version = 0;
  {
    const Transform::StillPass still;
    version = t.WorldVersion();
    EXPECT_EQ(t.WorldVersion(), version);
  }
  parent.transform().localPosition = {0, 2, 0};
  parent.transform().localScale = {3, 3, 3};
  {
    const Transform::StillPass still;
    EXPECT_NE(t.WorldVersion(), version);
    EXPECT_EQ(t.position(), glm::vec3(0, 2, 0));
    EXPECT_EQ(t.lossyScale(), glm::vec3(3, 3, 3));
  }
}

}  // namespace
}  // namespace rp
