/*
 * Checks the distance RayHit returns for single shapes, then whether PointerOver finds a given
 * object's collider under the pointer. The first test is a table of rays against spheres and
 * boxes, with a negative distance standing for a miss. The second builds a small scene and changes
 * the pointer, the collider's enabled state and the camera's tag in turn, restoring the earlier
 * conditions so that each refusal has one cause.
 */
#include "platform/physics/pointer_ray.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/reference_screen.h"

namespace rp {
namespace {

const glm::quat kTurned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));

TEST(RayHit, FindsTheNearestPointOfSpheresAndTurnedBoxes) {
  struct Case {
    const char* what;
    Shape shape;
    glm::vec3 origin, direction;
    float expected;  // negative: a miss
  };
  // Distances count in lengths of the direction vector: the sphere's near side is at z = 9, so a
  // direction of length 2 gives 4.5. Box sizes here are half extents, so the turned box reaches
  // sqrt(2), about 1.414, from its centre along x and z; a ray at x = 1.5 passes it. The grazed
  // box spans y from 0 to 2, and touching its face counts as a hit.
  const Case cases[] = {
      {"sphere ahead", Sphere{{0, 0, 10}, 1}, {0, 0, 0}, {0, 0, 1}, 9.0f},
      {"sphere ahead, long direction", Sphere{{0, 0, 10}, 1}, {0, 0, 0}, {0, 0, 2}, 4.5f},
      {"sphere beside", Sphere{{3, 0, 10}, 1}, {0, 0, 0}, {0, 0, 1}, -1.0f},
      {"sphere behind", Sphere{{0, 0, -10}, 1}, {0, 0, 0}, {0, 0, 1}, -1.0f},
      {"inside a sphere", Sphere{{0, 0, 0}, 1}, {0, 0, 0}, {0, 0, 1}, 0.0f},
      {"box ahead", Box{{0, 0, 10}, {1, 1, 1}}, {0, 0, 0}, {0, 0, 1}, 9.0f},
      {"turned box: its corner first",
       Box{{0, 0, 10}, {1, 1, 1}, kTurned},
       {0, 0, 0},
       {0, 0, 1},
       10.0f - std::sqrt(2.0f)},
      {"turned box: past its corner", Box{{0, 0, 10}, {1, 1, 1}, kTurned}, {1.5f, 0, 0}, {0, 0, 1}, -1.0f},
      {"box behind", Box{{0, 0, -10}, {1, 1, 1}}, {0, 0, 0}, {0, 0, 1}, -1.0f},
      {"ray grazing a box's face", Box{{0, 1, 10}, {1, 1, 1}}, {0, 0, 0}, {0, 0, 1}, 9.0f},
      {"ray parallel above a box", Box{{0, 3, 10}, {1, 1, 1}}, {0, 0, 0}, {0, 0, 1}, -1.0f},
  };
  for (const Case& c : cases) {
    const std::optional<float> hit = RayHit(c.shape, c.origin, c.direction);
    if (c.expected < 0.0f) {
      EXPECT_FALSE(hit.has_value()) << c.what;
    } else {
      // Must be an ASSERT, since the next line dereferences the optional.
      ASSERT_TRUE(hit.has_value()) << c.what;
      EXPECT_NEAR(*hit, c.expected, 1e-4f) << c.what;
    }
  }
}

TEST(PointerOver, SeesTheObjectsOwnEnabledCollidersThroughTheMainCamera) {
  Engine engine;
  SceneObject& view = engine.CreateObject("Main Camera");
  view.SetTag("MainCamera");
  view.AddComponent<Camera>();
  SceneObject& chest = engine.CreateObject("Chest");
  chest.transform().SetLocalPosition({0, 0, 10});
  auto& box = chest.AddComponent<BoxCollider>();
  SceneObject& elsewhere = engine.CreateObject("Elsewhere");
  elsewhere.transform().SetLocalPosition({5, 0, 10});
  elsewhere.AddComponent<SphereCollider>();

  // The camera keeps its default transform, and a pointer at mid-screen must meet the chest
  // straight ahead on z. No frame is run, so each answer has to come from the scene as it stands
  // at the call.
  const glm::vec2 centre = kReferenceScreen * 0.5f;
  engine.input().SetPointerPosition(centre);
  EXPECT_TRUE(PointerOver(engine, chest));
  EXPECT_FALSE(PointerOver(engine, elsewhere));
  engine.input().SetPointerPosition({centre.x + 200, centre.y});
  EXPECT_FALSE(PointerOver(engine, chest)) << "the pointer moved off";
  engine.input().SetPointerPosition(centre);
  box.SetEnabled(false);
  EXPECT_FALSE(PointerOver(engine, chest)) << "a disabled collider is not seen";
  box.SetEnabled(true);
  view.SetTag("Untagged");
  EXPECT_FALSE(PointerOver(engine, chest)) << "no main camera";
}

}  // namespace
}  // namespace rp
