/*
 * Checks how a camera maps world points to screen pixels and back, and which camera counts as the
 * main one. A projected point carries its pixel position in x and y, with y growing downward from
 * the top edge, and its depth along the camera's forward axis in z. The tests of the main camera
 * switch objects and components on and off and ask again after each change.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace rp {
namespace {

constexpr float kW = kReferenceScreen.x;
constexpr float kH = kReferenceScreen.y;

// The default tag makes the camera a candidate for the main one. Passing another tag keeps it out.
Camera& AddCamera(Engine& engine, const char* name, const char* tag = "MainCamera") {
  SceneObject& object = engine.CreateObject(name);
  object.SetTag(tag);
  return object.AddComponent<Camera>();
}

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(Camera, KnownPointsLandWhereThePerspectiveSaysInPortraitPixels) {
  Engine engine;
  Camera& camera = AddCamera(engine, "View");
  camera.fieldOfView = 60.0f;
  camera.transform().SetLocalPosition({1, 2, 3});
  // The field of view is the full vertical angle, so half of it, 30 degrees, reaches from the
  // centre to the top edge: about 5.77 units at depth 10.
  const float halfHeight = std::tan(glm::radians(30.0f)) * 10.0f;  // at depth 10
  const float halfWidth = halfHeight * kW / kH;
  struct Case {
    glm::vec3 offset;  // from the camera, in its own frame (identity rotation)
    glm::vec3 screen;
  };
  // The last case repeats the height of the second at twice the depth. It then covers half as many
  // pixels and lands at kH / 4, midway between the centre and the top edge.
  const Case cases[] = {
      {{0, 0, 10}, {kW / 2, kH / 2, 10}},           {{0, halfHeight, 10}, {kW / 2, 0, 10}},
      {{halfWidth, -halfHeight, 10}, {kW, kH, 10}}, {{-halfWidth / 2, 0, 10}, {kW / 4, kH / 2, 10}},
      {{0, halfHeight, 20}, {kW / 2, kH / 4, 20}},
  };
  for (const Case& c : cases) {
    const glm::vec3 world = glm::vec3(1, 2, 3) + c.offset;
    ExpectNear(camera.WorldToScreenPoint(world), c.screen, 1e-3f, "offset z " + std::to_string(c.offset.z));
  }
}

TEST(Camera, ATurnedCameraLooksAlongItsOwnZWithItsOwnXToTheRight) {
  Engine engine;
  Camera& camera = AddCamera(engine, "View");
  camera.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // +z turns to +x
  ExpectNear(camera.WorldToScreenPoint({10, 0, 0}), {kW / 2, kH / 2, 10}, 1e-3f, "straight ahead");
  EXPECT_GT(camera.WorldToScreenPoint({10, 0, -1}).x, kW / 2) << "local +x is world -z after the turn";
  EXPECT_NEAR(camera.WorldToScreenPoint({-10, 0, 0}).z, -10.0f, 1e-3f) << "a point behind has negative depth";
}

TEST(Camera, ScreenToWorldUndoesWorldToScreen) {
  Engine engine;
  Camera& camera = AddCamera(engine, "View");
  camera.fieldOfView = 45.0f;
  camera.transform().SetLocalPosition({-3, 7, 2});
  camera.transform().SetLocalRotation(glm::normalize(glm::quat(glm::radians(glm::vec3(25, -40, 10)))));
  const glm::vec3 forward = camera.transform().rotation() * glm::vec3(0, 0, 1);
  const glm::vec3 points[] = {camera.transform().position() + forward * 5.0f, {0, 0, 0}, {4, -2, 30}, {-10, 12, 3}};
  // The way back works only because z keeps the depth: a pixel alone would fit every point on a
  // line from the camera.
  for (const glm::vec3& world : points) {
    const glm::vec3 screen = camera.WorldToScreenPoint(world);
    ExpectNear(camera.ScreenToWorldPoint(screen), world, 1e-3f, "through the screen and back");
  }
  const glm::vec3 corner{0, 0, 12};
  ExpectNear(camera.WorldToScreenPoint(camera.ScreenToWorldPoint(corner)), corner, 1e-3f, "and the other way");
}

TEST(Camera, TheMainCameraIsTheFirstEnabledOneOnAnActiveObjectTaggedMainCamera) {
  Engine engine;
  EXPECT_EQ(Camera::Main(engine), nullptr);
  // These three cameras each fail one condition: the tag, the active object, the enabled
  // component.
  AddCamera(engine, "Untagged", "Untagged");
  Camera& off = AddCamera(engine, "Off");
  off.object().SetActive(false);
  Camera& disabled = AddCamera(engine, "Disabled");
  disabled.SetEnabled(false);
  EXPECT_EQ(Camera::Main(engine), nullptr);
  Camera& first = AddCamera(engine, "First");
  AddCamera(engine, "Second");
  EXPECT_EQ(Camera::Main(engine), &first);
  off.object().SetActive(true);
  EXPECT_EQ(Camera::Main(engine), &off) << "made earlier, so first once active";
}

// A start view laid over a follow view: switching the upper one off hands the picture down.
TEST(Camera, OfTheMainCamerasSwitchedOnTheOneWithTheHighestDepthIsSeen) {
  Engine engine;
  Camera& follow = AddCamera(engine, "Follow");
  Camera& overview = AddCamera(engine, "Overview");
  overview.depth = 2.0f;
  Camera& swing = AddCamera(engine, "Swing");
  swing.depth = 3.0f;
  Camera& untagged = AddCamera(engine, "Untagged", "Untagged");
  // Has the highest depth of all, but without the tag it is not considered.
  untagged.depth = 10.0f;
  EXPECT_EQ(Camera::Main(engine), &swing);
  swing.object().SetActive(false);
  EXPECT_EQ(Camera::Main(engine), &overview);
  overview.SetEnabled(false);
  EXPECT_EQ(Camera::Main(engine), &follow);
  // Depth is compared anew at each call, so the upper view takes the picture back as soon as it is
  // active.
  swing.object().SetActive(true);
  EXPECT_EQ(Camera::Main(engine), &swing);
}

}  // namespace
}  // namespace rp
