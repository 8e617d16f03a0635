/*
 * Checks that renderers whose mesh is "road" get the pieces for the path on their own object. Road
 * builds such an object, and the pointers from RoadChunks are compared: equal curves share one
 * set, and reshaping one path moves its renderer alone to another.
 */
#include "platform/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/path/track_path.h"

namespace rp {
namespace {

MeshRenderer& Road(Engine& engine, std::vector<glm::vec3> points) {
  SceneObject& object = engine.CreateObject("Track");
  engine.AddComponent<TrackPath>(object).SetShape(std::move(points), false);
  MeshRenderer& renderer = engine.AddComponent<MeshRenderer>(object);
  renderer.mesh = "road";
  return renderer;
}

size_t Triangles(const std::vector<Mesh>& chunks) {
  size_t count = 0;
  for (const Mesh& chunk : chunks) count += chunk.TriangleCount();
  return count;
}

TEST(MeshRendererRoad, FollowsItsPathAndSharesPiecesWithTheSameCurve) {
  Engine engine;
  const std::vector<glm::vec3> line{{0, 0, 0}, {0, 0, 40}};
  MeshRenderer& first = Road(engine, line);
  MeshRenderer& second = Road(engine, line);
  const std::vector<Mesh>* pieces = first.RoadChunks();
  ASSERT_NE(pieces, nullptr);
  ASSERT_FALSE(pieces->empty());
  EXPECT_EQ(second.RoadChunks(), pieces);

  const size_t triangles = Triangles(*pieces);
  // Reshapes the first path alone, to twice the length, so its renderer needs more triangles while
  // the second keeps its pointer.
  first.object().Find<TrackPath>()->SetShape({{0, 0, 0}, {0, 0, 80}}, false);
  const std::vector<Mesh>* longer = first.RoadChunks();
  ASSERT_NE(longer, pieces);
  EXPECT_GT(Triangles(*longer), triangles);
  EXPECT_EQ(second.RoadChunks(), pieces) << "the other road keeps its own path's pieces";

  SceneObject& bare = engine.CreateObject("NoPath");
  // Without a path on the object there is no curve to follow, and the answer is null.
  EXPECT_EQ(engine.AddComponent<MeshRenderer>(bare).RoadChunks(), nullptr);
}

}  // namespace
}  // namespace rp
