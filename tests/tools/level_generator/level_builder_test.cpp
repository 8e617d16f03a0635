/*
 * Builds levels from small recipes and inspects the resulting scene, mostly as JSON, without
 * running a game. The helpers near the top walk the object tree, collect components, count tags
 * and pull out the track's points; the tests then check what each idea adds and how the pieces lie
 * along the track. Where distance along the track matters, the points are built into a TrackCurve
 * and positions are projected onto it. Building is expected to depend on the recipe alone, so a
 * fixed seed keeps the checks repeatable.
 */
#include "tools/level_generator/level_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/path/track_curve.h"

namespace rp::levelgen {
namespace {

// The defaults let a test name only what it is about. Two recipes from here that differ in one
// argument differ in nothing else, so a difference between their levels comes from that argument.
Recipe With(std::set<std::string> ideas, float difficulty = 0.3f, uint64_t seed = 7) {
  Recipe recipe;
  recipe.number = 9;
  recipe.seed = seed;
  recipe.difficulty = difficulty;
  recipe.ideas = std::move(ideas);
  return recipe;
}

// Every object of the scene, template copies and children included, depth first.
void Visit(const Json& objects, const std::function<void(const Json&)>& visit) {
  for (const Json& object : objects) {
    visit(object);
    // Children are visited right after their parent and before its next sibling, so results keep
    // the scene's order.
    if (object.contains("children")) Visit(object["children"], visit);
  }
}

// Components of `type` on the scene's own objects and in the changes to its template copies.
std::vector<Json> WithComponent(const Level& level, const std::string& type) {
  std::vector<Json> found;
  const auto take = [&](const Json& holder) {
    // A holder without "components" reads as an empty array, so plain objects and changes that
    // touch no component are passed over.
    for (const Json& c : holder.value("components", Json::array())) {
      if (c["type"] == type) found.push_back(c);
    }
  };
  Visit(level.scene["objects"], [&](const Json& object) {
    take(object);
    // A template copy keeps its changed components under "overrides", one holder for each changed
    // object, so looking only at the object itself would miss them.
    for (const Json& change : object.value("overrides", Json::array())) take(change);
  });
  return found;
}

int Tagged(const Level& level, const std::string& tag) {
  int count = 0;
  // The comparison adds 1 for a match and 0 otherwise; an object without a tag counts as having an
  // empty one.
  Visit(level.scene["objects"], [&](const Json& object) { count += object.value("tag", "") == tag; });
  return count;
}

std::vector<glm::vec3> TrackPoints(const Level& level) {
  std::vector<glm::vec3> points;
  // Kept as a copy, since the vector that WithComponent returns is gone after this statement.
  // at(0) throws when the level has no TrackPath, which fails the test instead of reading past the
  // end.
  const Json path = WithComponent(level, "TrackPath").at(0)["fields"]["points"];
  for (const Json& p : path) points.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
  return points;
}

// Returns a reference into the level's own scene, so the caller must keep the Level in a variable
// for as long as it uses the result. Only top-level objects are searched, and the first match
// wins.
const Json& Override(const Level& level, const std::string& templateFile, const std::string& object) {
  for (const Json& o : level.scene["objects"]) {
    if (o.value("template", "") != templateFile) continue;
    for (const Json& change : o["overrides"]) {
      if (change["object"] == object) return change;
    }
  }
  // Throwing ends the test with the object's name, as there is no change to return a reference to.
  throw std::runtime_error("no override of " + object);
}

TEST(LevelBuilder, TheSameRecipeGivesTheSameLevelAndAnotherSeedAnotherOne) {
  const Recipe recipe = With({"sweepers", "curves", "coins"});
  // Two separate builds are compared, so anything random that doesn't come from the seed would
  // show up here.
  EXPECT_EQ(BuildLevel(recipe).scene, BuildLevel(recipe).scene);
  EXPECT_NE(BuildLevel(recipe).scene, BuildLevel(With({"sweepers", "curves", "coins"}, 0.3f, 8)).scene);
}

// Each idea puts what it names in the level, and a level built without it has none of it.
TEST(LevelBuilder, EachIdeaBringsItsObstaclesOrItems) {
  struct Case {
    const char* idea;
    std::function<int(const Level&)> count;
    int atLeast;
  };
  const auto components = [](const char* type) {
    // Captures the pointer by value because the returned function is called after this one has
    // returned; the string literals passed in live on.
    return [type](const Level& l) { return static_cast<int>(WithComponent(l, type).size()); };
  };
  // Three component types count as a slow zone, whichever of them the level uses. It is checked
  // outside the table because the idea is built together with sweepers here, and the table builds
  // each idea alone.
  const auto slowZones = [](const Level& l) {
    return static_cast<int>(WithComponent(l, "SlowMo").size() + WithComponent(l, "SlowMotionTrigger").size() +
                            WithComponent(l, "SlowdownScript").size());
  };
  // Pairs and gates ask for two rotators, where a single arm would satisfy the sweepers' row.
  const Case cases[] = {
      {"poles", [](const Level& l) { return Tagged(l, "NearMiss"); }, 1},
      {"meter", [](const Level& l) { return Tagged(l, "Obstacle"); }, 1},
      {"glass", components("PlatformPlayerHit"), 1},
      {"sweepers", components("SimpleRotator"), 1},
      {"circlers", components("PlatformMovement"), 1},
      {"pairs", components("SimpleRotator"), 2},
      {"gates", components("SimpleRotator"), 2},
      {"windmills", components("PlatformMovement"), 1},
  };
  for (const Case& c : cases) {
    const Level with = BuildLevel(With({c.idea}));
    EXPECT_GE(c.count(with), c.atLeast) << c.idea;
    // A level with only coins is the control: a count of 0 shows that the pieces come from the
    // idea and are not part of every level.
    EXPECT_EQ(c.count(BuildLevel(With({"coins"}))), 0) << c.idea;
  }
  EXPECT_GE(slowZones(BuildLevel(With({"slowmo", "sweepers"}))), 1);
  EXPECT_EQ(slowZones(BuildLevel(With({"sweepers"}))), 0);
}

// A gate is two arms turning opposite ways, mirrored across the track, so they shut together.
TEST(LevelBuilder, AGateIsTwoArmsTurningOppositeWays) {
  const std::vector<Json> arms = WithComponent(BuildLevel(With({"gates"})), "SimpleRotator");
  ASSERT_GE(arms.size(), 2u);
  // Comparing one speed with the other's negative accepts either arm as the one that turns the
  // positive way.
  EXPECT_FLOAT_EQ(arms[0]["fields"]["speed"].get<float>(), -arms[1]["fields"]["speed"].get<float>());
}

// The meter's checkpoints come in pairs close enough to fill it (two within 90 frames of 6 units a
// second), ahead of the walls that only an invincible ball gets through.
TEST(LevelBuilder, MeterCheckpointsComeInPairsThatFillTheMeter) {
  // Both ends of the difficulty range are tried, as spacing that works at one might not at the
  // other.
  for (const float difficulty : {0.0f, 1.0f}) {
    const Level level = BuildLevel(With({"meter"}, difficulty));
    TrackCurve curve;
    curve.Build(TrackPoints(level), false);
    std::vector<float> at;
    Visit(level.scene["objects"], [&](const Json& o) {
      if (o.value("tag", "") != "Checkpoint") return;
      const Json& p = o["position"];
      // The gap that counts is the one the ball rolls, so each position becomes a distance along
      // the curve; a straight line between two checkpoints would cut across bends.
      at.push_back(curve.NearestDistance({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()}));
    });
    // Scene order need not be track order, and the loop below compares neighbours only.
    std::sort(at.begin(), at.end());
    bool paired = false;
    // 90 frames at 60 a second are 1.5 seconds, so at 6 units a second the gap must be under 9
    // units. One such pair is enough.
    for (size_t i = 1; i < at.size(); ++i) paired = paired || at[i] - at[i - 1] < 1.5f * 6.0f;
    EXPECT_TRUE(paired) << difficulty;
  }
}

TEST(LevelBuilder, TheProgressBarEndsWhereTheTrackEndsAndTheFileRecordsItsRecipe) {
  const Recipe recipe = With({"circlers", "hills"});
  const Level level = BuildLevel(recipe);
  TrackCurve curve;
  curve.Build(TrackPoints(level), false);
  EXPECT_NEAR(level.length, curve.Length(), 1e-3f);
  const Json& bars = Override(level, "templates/key_and_progress.json", "ProgressBars");
  // Full at the chest, where the key is stopped.
  EXPECT_NEAR(bars["components"][0]["fields"]["EndDistance"].get<float>(), curve.Length(), 0.5f);
  const Json& stop = Override(level, "templates/key_and_progress.json", "KeyStopZone")["position"];
  // The key's stop must project onto the last 2 units of the track, in step with the bar filling
  // up there.
  EXPECT_GT(curve.NearestDistance({stop[0].get<float>(), stop[1].get<float>(), stop[2].get<float>()}),
            curve.Length() - 2.0f);
  // The recipe is kept as the name of the scene's last object, which is inactive; an object added
  // after it would break this lookup.
  const Json& record = level.scene["objects"].back();
  EXPECT_EQ(record["name"], "Generated by level_generator " + RecipeOptions(recipe));
  EXPECT_FALSE(record["active"].get<bool>());
}

// Hazards lie in order along the track, apart, and all before the ball is taken out of the
// player's hands.
TEST(LevelBuilder, HazardsLieInOrderApartAndBeforeTheEnd) {
  const Level level = BuildLevel(With({"sweepers", "circlers", "pairs", "gates"}, 1.0f));
  // Asserted first, so that the loop can't pass by having too few hazards to compare.
  ASSERT_GE(level.hazards.size(), 4u);
  for (size_t i = 0; i < level.hazards.size(); ++i) {
    EXPECT_LT(level.hazards[i].from, level.hazards[i].to) << level.hazards[i].name;
    // Each hazard must be over more than 20 units before the track ends.
    EXPECT_LT(level.hazards[i].to, level.length - 20.0f) << level.hazards[i].name;
    if (i > 0) {
      EXPECT_GT(level.hazards[i].from, level.hazards[i - 1].to + 1.0f) << level.hazards[i].name;
    }
  }
}

TEST(LevelBuilder, AHarderLevelIsLongerAndItsArmsTurnFaster) {
  // Same seed and idea at the two ends of the difficulty range, so only difficulty can account for
  // the differences.
  const Level easy = BuildLevel(With({"sweepers"}, 0.0f)), hard = BuildLevel(With({"sweepers"}, 1.0f));
  EXPECT_GT(hard.length, easy.length + 60.0f);
  const auto fastest = [](const Level& level) {
    float most = 0.0f;
    for (const Json& c : WithComponent(level, "SimpleRotator"))
      most = std::max(most, std::abs(c["fields"]["speed"].get<float>()));
    return most;
  };
  // The margin demands a clear rise in speed, not merely a different random draw.
  EXPECT_GT(fastest(hard), fastest(easy) + 30.0f);
}

// A loop climbs over the stretch it starts from; hills climb and drop.
TEST(LevelBuilder, LoopsPassOverTheirOwnStartAndHillsChangeHeight) {
  const std::vector<glm::vec3> loop = TrackPoints(BuildLevel(With({"loops"})));
  bool over = false;
  for (size_t i = 0; i < loop.size(); ++i) {
    // Starts 8 points ahead, because points next to each other on the track are close together
    // anyway and say nothing about a crossing.
    for (size_t j = i + 8; j < loop.size(); ++j) {
      // Distance as seen from above, with height left out. A crossing is two points less than 1
      // unit apart in this view, the later one more than 2.5 units higher.
      const float apart = glm::distance(glm::vec2(loop[i].x, loop[i].z), glm::vec2(loop[j].x, loop[j].z));
      over = over || (apart < 1.0f && loop[j].y - loop[i].y > 2.5f);
    }
  }
  EXPECT_TRUE(over);
  const std::vector<glm::vec3> hills = TrackPoints(BuildLevel(With({"hills"})));
  // The result holds iterators into the vector, so the points need a variable that outlives this
  // statement.
  const auto [low, high] =
      std::minmax_element(hills.begin(), hills.end(), [](glm::vec3 a, glm::vec3 b) { return a.y < b.y; });
  EXPECT_GT(high->y - low->y, 1.5f);
}

}  // namespace
}  // namespace rp::levelgen
