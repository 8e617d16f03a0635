/*
 * Records what a marker component draws, by passing it a DebugShapes that stores each call instead
 * of drawing it. The recorded list keeps the order of the calls, so the comparison covers which
 * shapes are drawn as well as their sequence.
 */
#include "track/pivot.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::Game;

struct Drawn {
  std::string shape;
  glm::vec3 center, size;
  Color color;
};

class RecordedShapes : public DebugShapes {
 public:
  void WireSphere(glm::vec3 center, float radius, Color color) override {
    // The radius fills all three parts of the size, so spheres and cubes can share one record and
    // one comparison.
    drawn.push_back({"sphere", center, glm::vec3(radius), color});
  }
  void WireCube(glm::vec3 center, glm::vec3 size, Color color) override {
    drawn.push_back({"cube", center, size, color});
  }
  std::vector<Drawn> drawn;
};

TEST(Pivot, AlwaysDrawsTheCubeAndTheSphereOnlyWhenAsked) {
  struct Case {
    bool enableSphere, enableCube;
    glm::vec3 cubesize;
    std::vector<std::string> shapes;
    glm::vec3 cubeDrawn;
  };
  // With enableCube set, cubeSide (4) replaces whatever cubesize held, so (1, 2, 3) is drawn as
  // (4, 4, 4). Without it cubesize is drawn as it stands, even when zero.
  const Case cases[] = {
      {false, false, {0, 0, 0}, {"cube"}, {0, 0, 0}},          {false, false, {1, 2, 3}, {"cube"}, {1, 2, 3}},
      {true, false, {1, 2, 3}, {"sphere", "cube"}, {1, 2, 3}}, {true, true, {1, 2, 3}, {"sphere", "cube"}, {4, 4, 4}},
      {false, true, {0, 0, 0}, {"cube"}, {4, 4, 4}},
  };
  for (const Case& c : cases) {
    Game game(1);
    ASSERT_TRUE(game.engine.LoadNow(1));
    SceneObject& marker = game.engine.CreateObject("Marker");
    marker.transform().SetLocalPosition({1, 2, 3});
    Pivot& pivot = marker.AddComponent<Pivot>();
    pivot.enableSphere = c.enableSphere;
    pivot.enableCube = c.enableCube;
    pivot.cubesize = c.cubesize;
    pivot.cubeSide = 4.0f;
    RecordedShapes shapes;
    pivot.DrawDebugShapes(shapes);
    std::vector<std::string> names;
    for (const Drawn& d : shapes.drawn) {
      names.push_back(d.shape);
      EXPECT_EQ(d.center, glm::vec3(1, 2, 3));
      EXPECT_EQ(d.color, (Color{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f})) << "yellow by default";
      EXPECT_EQ(d.size, d.shape == "sphere" ? glm::vec3(1.0f) : c.cubeDrawn) << d.shape;
    }
    EXPECT_EQ(names, c.shapes);
    // Drawing writes to the component: the replaced size stays in cubesize afterwards.
    EXPECT_EQ(pivot.cubesize, c.cubeDrawn) << "enableCube keeps cubesize at the cube's side";
  }
}

}  // namespace
}  // namespace rp
