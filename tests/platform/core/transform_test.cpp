#include "platform/core/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/same_bits.h"

namespace rp {
namespace {

// The world matrix built from scratch by walking up the parents.
glm::mat4 Expected(const Transform& t) {
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                          glm::scale(glm::mat4(1.0f), t.localScale());
  return t.parent() ? Expected(*t.parent()) * local : local;
}

glm::quat ExpectedRotation(const Transform& t) {
  return t.parent() ? ExpectedRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

glm::vec3 ExpectedScale(const Transform& t) {
  return t.parent() ? ExpectedScale(*t.parent()) * t.localScale() : t.localScale();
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
  t.SetLocalPosition({1, 2, 3});
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"own position",
       [&] {
         t.SetLocalPosition({5, 2, 3});
       }},
      {"own rotation", [&] { t.SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0))); }},
      {"own scale",
       [&] {
         t.SetLocalScale({2, 1, 1});
       }},
      {"parent position",
       [&] {
         middle.transform().SetLocalPosition({0, 4, 0});
       }},
      {"grandparent rotation", [&] { top.transform().SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(1, 0, 0))); }},
      {"grandparent scale",
       [&] {
         top.transform().SetLocalScale({1, 3, 1});
       }},
      {"a new parent", [&] { t.SetParent(&other.transform(), false); }},
      {"the new parent moves",
       [&] {
         other.transform().SetLocalPosition({-7, 0, 0});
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
  middle.transform().SetLocalPosition({9, 9, 9});  // no longer above the leaf
  EXPECT_EQ(t.WorldVersion(), version) << "a former parent's move";
}

// Marking stops at a transform that is already stale, so a leaf asked for nothing since the last
// change must still see every later change above it, whatever was asked in between.
TEST(Transform, ChangesAboveAStaleTransformReachItWhateverWasAskedInBetween) {
  Engine engine;
  SceneObject& top = engine.CreateObject("top");
  SceneObject& middle = engine.CreateObject("middle", &top);
  SceneObject& leaf = engine.CreateObject("leaf", &middle);
  const Transform& t = leaf.transform();
  ExpectNear(t.LocalToWorld(), Expected(t), "at the start");
  top.transform().SetLocalPosition({1, 0, 0});
  EXPECT_EQ(middle.transform().position(), glm::vec3(1, 0, 0)) << "the middle is made again, the leaf is not asked";
  top.transform().SetLocalPosition({2, 0, 0});
  leaf.transform().SetLocalScale({2, 2, 2});
  middle.transform().SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 0, 1)));
  ExpectNear(t.LocalToWorld(), Expected(t), "after changes at every level");
  EXPECT_EQ(t.position(), glm::vec3(2, 0, 0));
  top.transform().SetLocalPosition({3, 0, 0});
  ExpectNear(middle.transform().LocalToWorld(), Expected(middle.transform()), "the middle asked first");
  ExpectNear(t.LocalToWorld(), Expected(t), "the leaf asked after it");
}

// Writing the value a transform already holds changes nothing, so an object set to where it
// stands each frame does not count as moved; a NaN never equals what is held, so it counts.
TEST(Transform, AWriteChangesTheVersionUnlessItWritesTheHeldValue) {
  Engine engine;
  SceneObject& parent = engine.CreateObject("parent");
  SceneObject& child = engine.CreateObject("child", &parent);
  Transform& p = parent.transform();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void()> write;
    bool moves;
  };
  const std::vector<Case> cases = {
      {"a new position",
       [&] {
         p.SetLocalPosition({1, 2, 3});
       },
       true},
      {"the same position",
       [&] {
         p.SetLocalPosition({1, 2, 3});
       },
       false},
      {"the same rotation", [&] { p.SetLocalRotation(glm::quat(1, 0, 0, 0)); }, false},
      {"the same scale",
       [&] {
         p.SetLocalScale({1, 1, 1});
       },
       false},
      {"the same world position",
       [&] {
         p.SetPosition({1, 2, 3});
       },
       false},
      {"a NaN scale",
       [&] {
         p.SetLocalScale({nan, 1, 1});
       },
       true},
      {"the NaN scale again",
       [&] {
         p.SetLocalScale({nan, 1, 1});
       },
       true},
      {"a new rotation", [&] { p.SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0))); }, true},
  };
  for (const Case& c : cases) {
    const uint64_t before = child.transform().WorldVersion();
    c.write();
    EXPECT_EQ(child.transform().WorldVersion() != before, c.moves) << c.what;
  }
}

// A stale transform answers its rotation and scale from its parent's without remaking its matrix;
// the answers must be, bit for bit, the glm products up the chain and what a remake leaves.
TEST(Transform, AStaleTransformsRotationAndScaleAreTheRemadeOnesBitForBit) {
  Engine engine;
  Transform& top = engine.CreateObject("top").transform();
  Transform& middle = engine.CreateObject("middle", &top.object()).transform();
  Transform& leaf = engine.CreateObject("leaf", &middle.object()).transform();
  middle.SetLocalRotation(glm::angleAxis(-0.4f, glm::normalize(glm::vec3(0, 1, 3))));
  middle.SetLocalScale({0.5f, 3.0f, 1.25f});
  leaf.SetLocalRotation(glm::angleAxis(2.1f, glm::normalize(glm::vec3(1, 1, 0))));
  leaf.SetLocalScale({1.5f, 0.2f, 7.0f});
  for (int step = 0; step < 8; ++step) {
    top.SetLocalRotation(glm::angleAxis(0.37f * static_cast<float>(step), glm::normalize(glm::vec3(2, -1, 1))));
    top.SetLocalScale(glm::vec3(1.0f + 0.3f * static_cast<float>(step)));
    for (const Transform* t : {&middle, &leaf}) {
      const glm::quat staleRotation = t->rotation();
      const glm::vec3 staleScale = t->lossyScale();
      EXPECT_TRUE(SameBits(staleRotation, ExpectedRotation(*t))) << "step " << step << ": " << t->object().name();
      EXPECT_TRUE(SameBits(staleScale, ExpectedScale(*t))) << "step " << step << ": " << t->object().name();
    }
    for (const Transform* t : {&middle, &leaf}) {
      const glm::quat staleRotation = t->rotation();
      const glm::vec3 staleScale = t->lossyScale();
      t->WorldMatrix();
      EXPECT_TRUE(SameBits(t->rotation(), staleRotation)) << "step " << step << ": " << t->object().name();
      EXPECT_TRUE(SameBits(t->lossyScale(), staleScale)) << "step " << step << ": " << t->object().name();
    }
  }
}

// A world matrix holds glm's rotation matrix of the local rotation, each column times its scale,
// and the position, bit for bit: exact zeros of either sign (where a term added in another order
// would show), turns that are not unit length, tiny and huge components, negative and zero scales.
// A NaN matches any NaN, as which one an operation hands on depends on the order of its operands.
TEST(Transform, AWorldMatrixIsGlmsRotationMatrixScaledAndPlacedBitForBit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min();
  struct Case {
    glm::quat rotation;
    glm::vec3 scale;
  };
  const std::vector<Case> cases = {
      {glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, -1))), {1, 1, 1}},
      {glm::angleAxis(glm::radians(-37.0f), glm::vec3(0, 1, 0)), {5.2f, 0.8f, 0.4f}},
      {glm::quat(-0.0f, 0.0f, -0.0f, 1.0f), {-1, 2, -0.0f}},
      {glm::quat(0.5f, -0.5f, 0.5f, -0.5f), {0, -3, 1}},
      {glm::quat(2.0f, -1.0f, 0.25f, 3.0f), {1, 1, 1}},
      {glm::quat(tiny, -tiny, 1e-20f, 1.0f), {tiny, 1e30f, -1}},
      {glm::quat(1e30f, 3e38f, -1e20f, 1.0f), {1, 1, 1}},
      {glm::quat(1.0f, nan, 0.0f, 0.0f), {1, nan, 1}},
  };
  Engine engine;
  Transform& t = engine.CreateObject("turned").transform();
  const auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || SameBits(a, b); };
  for (size_t i = 0; i < cases.size(); ++i) {
    t.SetLocalPosition({0.5f * static_cast<float>(i), -2.0f, 7.0f});
    t.SetLocalRotation(cases[i].rotation);
    t.SetLocalScale(cases[i].scale);
    const glm::mat3 turn = glm::mat3_cast(t.localRotation());
    glm::mat4 expected(glm::vec4(turn[0] * t.localScale().x, 0.0f), glm::vec4(turn[1] * t.localScale().y, 0.0f),
                       glm::vec4(turn[2] * t.localScale().z, 0.0f), glm::vec4(t.localPosition(), 1.0f));
    const glm::mat4& world = t.WorldMatrix();
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(same(world[c][r], expected[c][r])) << "case " << i << " [" << c << "][" << r << "]";
    }
  }
}

// The same chain made again from its local values, with nothing kept from earlier answers.
const Transform& FreshCopy(Engine& engine, const Transform& t) {
  SceneObject* parent = t.parent() ? &FreshCopy(engine, *t.parent()).object() : nullptr;
  SceneObject& copy = engine.CreateObject("copy", parent);
  copy.transform().SetLocalPosition(t.localPosition());
  copy.transform().SetLocalRotation(t.localRotation());
  copy.transform().SetLocalScale(t.localScale());
  return copy.transform();
}

// What a transform keeps between answers (its local matrix below a parent, a root's own values)
// must give, bit for bit, what a chain made afresh gives, whichever values changed in between:
// the chain moves, is taken apart and put together again.
TEST(Transform, KeptAnswersMatchAChainMadeAfreshBitForBit) {
  Engine engine;
  Transform& top = engine.CreateObject("top").transform();
  Transform& middle = engine.CreateObject("middle", &top.object()).transform();
  Transform& leaf = engine.CreateObject("leaf", &middle.object()).transform();
  leaf.SetLocalPosition({0.3f, -1.7f, 2.9f});
  leaf.SetLocalScale({1.5f, 0.25f, 3.0f});
  const glm::quat turn = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, -1)));
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"the top turns", [&] { top.SetLocalRotation(turn); }},
      {"the middle moves and scales",
       [&] {
         middle.SetLocalPosition({4, 0.5f, -2});
         middle.SetLocalScale({2, 2, 0.5f});
       }},
      {"the top turns again", [&] { top.SetLocalRotation(turn * turn); }},
      {"the leaf leaves for the root, keeping its local values", [&] { leaf.SetParent(nullptr, false); }},
      {"the leaf turns at the root", [&] { leaf.SetLocalRotation(turn); }},
      {"the leaf comes back under the middle", [&] { leaf.SetParent(&middle, false); }},
      {"the leaf and the top change in one go",
       [&] {
         leaf.SetLocalPosition({-5, 1, 1});
         top.SetLocalPosition({0, 9, 0});
       }},
      {"the middle leaves for the root, keeping its world place", [&] { middle.SetParent(nullptr, true); }},
  };
  for (const Case& c : cases) {
    c.change();
    for (const Transform* t : {&top, &middle, &leaf}) {
      const Transform& fresh = FreshCopy(engine, *t);
      EXPECT_TRUE(SameBits(t->WorldMatrix(), fresh.WorldMatrix())) << c.what << ": " << t->object().name();
      EXPECT_TRUE(SameBits(t->rotation(), fresh.rotation())) << c.what << ": " << t->object().name();
      EXPECT_TRUE(SameBits(t->lossyScale(), fresh.lossyScale())) << c.what << ": " << t->object().name();
    }
  }
}

}  // namespace
}  // namespace rp
