/*
 * Checks that tracks with equal world points get the same baked curve, and that the cache behind
 * this keeps a limited number of curves. The first test goes through an Engine, giving objects a
 * TrackPath and comparing their shared curves for identity. The second calls BakedCurves directly;
 * there the order of the Get calls decides which curve is dropped, so those lines cannot be
 * reordered freely.
 */
#include "platform/path/baked_curves.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/path/track_path.h"

namespace rp {
namespace {

TrackPath& Track(Engine& engine, glm::vec3 position, std::vector<glm::vec3> points, bool closed = false) {
  SceneObject& object = engine.CreateObject("Track");
  object.transform().SetPosition(position);
  TrackPath& path = engine.AddComponent<TrackPath>(object);
  path.SetShape(std::move(points), closed);
  return path;
}

TEST(BakedCurves, TracksWithTheSameWorldPointsShareOneCurve) {
  Engine engine;
  const std::vector<glm::vec3> line{{0, 0, 0}, {0, 0, 10}, {3, 0, 14}};
  TrackPath& a = Track(engine, {0, 0, 0}, line);
  TrackPath& b = Track(engine, {0, 0, 0}, line);
  // Points are relative to the object, so this same list starts at world (5, 0, 0) and needs a
  // curve of its own.
  TrackPath& moved = Track(engine, {5, 0, 0}, line);
  TrackPath& closed = Track(engine, {0, 0, 0}, line, true);
  EXPECT_EQ(a.SharedCurve(), b.SharedCurve());
  EXPECT_NE(a.SharedCurve(), moved.SharedCurve());
  EXPECT_NE(a.SharedCurve(), closed.SharedCurve());
  EXPECT_EQ(moved.PositionAt(0.0f, EndBehaviour::Stop), glm::vec3(5, 0, 0));
  EXPECT_GT(closed.Length(), a.Length());

  const float before = a.Length();
  b.SetShape({{0, 0, 0}, {0, 0, 20}}, false);
  EXPECT_NEAR(b.Length(), 20.0f, 1e-4f);
  EXPECT_EQ(a.Length(), before) << "a change of one track leaves the other's curve as it was";
  b.SetShape(line, false);
  EXPECT_EQ(a.SharedCurve(), b.SharedCurve()) << "back to the same points, back to the same curve";
}

TEST(BakedCurves, KeepsTheFewAskedForLast) {
  BakedCurves curves;
  const auto line = [](float length) { return std::vector<glm::vec3>{{0, 0, 0}, {0, 0, length}}; };
  const auto first = curves.Get(line(1), false);
  const auto second = curves.Get(line(2), false);
  // Lengths 1 and 2 are in already, so adding 3 up to kKept fills the cache exactly. Asking for 1
  // again leaves 2 as the oldest, and length 100 then pushes 2 out.
  for (size_t i = 2; i < BakedCurves::kKept; ++i) curves.Get(line(static_cast<float>(i + 1)), false);
  EXPECT_EQ(curves.Get(line(1), false), first) << "asked for again, so kept";
  curves.Get(line(100), false);
  EXPECT_EQ(curves.size(), BakedCurves::kKept);
  EXPECT_EQ(curves.Get(line(1), false), first);
  const auto again = curves.Get(line(2), false);
  EXPECT_NE(again, second) << "asked for least lately, so dropped and baked afresh";
  EXPECT_NEAR(again->Length(), 2.0f, 1e-5f);
  EXPECT_NEAR(second->Length(), 2.0f, 1e-5f) << "a curve still held stays whole";
}

}  // namespace
}  // namespace rp
