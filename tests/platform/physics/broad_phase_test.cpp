#include "platform/physics/broad_phase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/random.h"

namespace rp {
namespace {

Aabb BoxAt(glm::vec3 centre, glm::vec3 size) { return {centre - size * 0.5f, centre + size * 0.5f}; }

glm::vec3 RandomVec(Random& rng, glm::vec3 lo, glm::vec3 hi) {
  return {rng.RangeFloat(lo.x, hi.x), rng.RangeFloat(lo.y, hi.y), rng.RangeFloat(lo.z, hi.z)};
}

// Boxes scattered over `extent`, sized so a fair share of them overlap.
Aabb RandomBox(Random& rng, glm::vec3 extent) {
  return BoxAt(RandomVec(rng, -extent * 0.5f, extent * 0.5f), RandomVec(rng, glm::vec3(0.1f), glm::vec3(3.0f)));
}

void Nudge(Random& rng, Aabb& box, float reach) {
  const glm::vec3 step = RandomVec(rng, glm::vec3(-reach), glm::vec3(reach));
  box.min += step;
  box.max += step;
}

// Holds one broad phase for a whole test, the way a game keeps it across frames, and a twin fed
// the same boxes that gives its pairs in any order.
class SweepBroadPhaseTest : public ::testing::Test {
 protected:
  void ExpectMatchesBruteForce(const std::string& where) {
    SCOPED_TRACE(where + ", " + std::to_string(boxes_.size()) + " boxes");
    sweep_.FindPairs(boxes_, moved_, found_);
    BruteForcePairs(boxes_, expected_);
    ASSERT_EQ(found_, expected_);
    anyOrder_.FindPairsInAnyOrder(boxes_, moved_, found_);
    std::sort(found_.begin(), found_.end());
    ASSERT_EQ(found_, expected_) << "in any order";
  }

  void Reset() {
    sweep_ = SweepBroadPhase();
    anyOrder_ = SweepBroadPhase();
  }

  void Compact(std::span<const uint8_t> kept) {
    sweep_.Compact(kept);
    anyOrder_.Compact(kept);
  }

  // Nudges box i and says so in the moved flags, which the broad phase trusts.
  void Move(size_t i, float reach) {
    Nudge(rng_, boxes_[i], reach);
    moved_[i] = 1;
  }

  // 200 random boxes, some of them with NaN or infinite ends, or turned inside out.
  void AddBrokenBoxes() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 200; ++i) boxes_.push_back(RandomBox(rng_, glm::vec3(10, 4, 30)));
    boxes_[3].min.z = nan;
    boxes_[7].max.z = nan;
    boxes_[11].min.x = nan;
    boxes_[15] = {glm::vec3(nan), glm::vec3(nan)};
    boxes_[19] = {glm::vec3(2, 1, 3), glm::vec3(-2, -1, -3)};
    boxes_[23] = {glm::vec3(-inf), glm::vec3(inf)};
    boxes_[27] = {glm::vec3(-inf, 0, -inf), glm::vec3(inf, 0, 0)};
  }

  SweepBroadPhase sweep_;
  SweepBroadPhase anyOrder_;
  std::vector<Aabb> boxes_;
  std::vector<uint8_t> moved_;  // empty: every box counts as moved
  std::vector<ColliderPair> found_;
  std::vector<ColliderPair> expected_;
  Random rng_{77};
};

TEST(BruteForcePairs, FindsTouchingNeighboursInOrder) {
  const std::vector<Aabb> boxes = {
      BoxAt({0.5f, 0, 0}, glm::vec3(1)), BoxAt({20, 0, 0}, glm::vec3(1)),   BoxAt({1.5f, 0, 0}, glm::vec3(1)),
      BoxAt({1.5f, 0, 5}, glm::vec3(1)), BoxAt({1.0f, 0, 0}, glm::vec3(0)),
  };
  std::vector<ColliderPair> pairs = {{9, 9}};
  BruteForcePairs(boxes, pairs);
  const std::vector<ColliderPair> expected = {{0, 2}, {0, 4}, {2, 4}};
  EXPECT_EQ(pairs, expected);
}

TEST_F(SweepBroadPhaseTest, MatchesBruteForceWhileBoxesDrift) {
  for (size_t count : {0u, 1u, 2u, 3u, 17u, 100u, 400u, 1500u}) {
    Reset();
    boxes_.clear();
    const glm::vec3 extent(20.0f, 6.0f, 0.2f * static_cast<float>(count) + 5.0f);
    for (size_t i = 0; i < count; ++i) boxes_.push_back(RandomBox(rng_, extent));
    for (int step = 0; step < 20; ++step) {
      for (Aabb& box : boxes_) {
        if (rng_.RangeInt(0, 4) == 0) Nudge(rng_, box, 0.7f);
      }
      ExpectMatchesBruteForce("step " + std::to_string(step));
    }
  }
}

TEST_F(SweepBroadPhaseTest, MatchesBruteForceAfterEverythingJumps) {
  for (int step = 0; step < 10; ++step) {
    boxes_.clear();
    for (int i = 0; i < 600; ++i) boxes_.push_back(RandomBox(rng_, glm::vec3(30, 10, 60)));
    ExpectMatchesBruteForce("step " + std::to_string(step));
  }
}

// Colliders come and go: boxes are appended, dropped from the end and erased from the middle,
// so indices shift, and the count falls to zero and climbs again.
TEST_F(SweepBroadPhaseTest, MatchesBruteForceAsBoxesComeAndGo) {
  const glm::vec3 extent(15, 5, 80);
  for (int step = 0; step < 150; ++step) {
    const int phase = step % 50;
    const int add = phase < 25 ? rng_.RangeInt(0, 30) : rng_.RangeInt(0, 3);
    for (int i = 0; i < add; ++i) boxes_.push_back(RandomBox(rng_, extent));
    const int remove = phase < 25 ? rng_.RangeInt(0, 5) : rng_.RangeInt(5, 40);
    for (int i = 0; i < remove && !boxes_.empty(); ++i) {
      if (rng_.RangeInt(0, 2) == 0) {
        boxes_.pop_back();
      } else {
        boxes_.erase(boxes_.begin() + rng_.RangeInt(0, static_cast<int32_t>(boxes_.size())));
      }
    }
    for (Aabb& box : boxes_) {
      if (rng_.RangeInt(0, 8) == 0) Nudge(rng_, box, 1.0f);
    }
    ExpectMatchesBruteForce("step " + std::to_string(step));
  }
}

// The same scene stretched along x, then z, then y, so the sweep has to change axis.
TEST_F(SweepBroadPhaseTest, MatchesBruteForceWhenTheLongAxisChanges) {
  std::vector<Aabb> layout;
  for (int i = 0; i < 500; ++i) layout.push_back(RandomBox(rng_, glm::vec3(200, 8, 8)));
  for (const glm::ivec3 order : {glm::ivec3(0, 1, 2), glm::ivec3(1, 2, 0), glm::ivec3(1, 0, 2), glm::ivec3(0, 1, 2)}) {
    boxes_.clear();
    for (const Aabb& box : layout) {
      boxes_.push_back({{box.min[order.x], box.min[order.y], box.min[order.z]},
                        {box.max[order.x], box.max[order.y], box.max[order.z]}});
    }
    for (int step = 0; step < 3; ++step) {
      for (Aabb& box : boxes_) Nudge(rng_, box, 0.3f);
      ExpectMatchesBruteForce("long axis " + std::to_string(order.x));
    }
  }
}

// Unit cubes on a unit grid touch their neighbours on faces, edges and corners; duplicates and
// zero-size boxes sit on the shared faces.
TEST_F(SweepBroadPhaseTest, MatchesBruteForceOnTouchingGrid) {
  for (int x = 0; x < 6; ++x) {
    for (int y = 0; y < 3; ++y) {
      for (int z = 0; z < 6; ++z) boxes_.push_back(BoxAt(glm::vec3(x, y, z), glm::vec3(1)));
    }
  }
  boxes_.push_back(boxes_[10]);
  boxes_.push_back(BoxAt({2.5f, 1, 3}, glm::vec3(0)));
  boxes_.push_back(BoxAt({2.5f, 1, 3}, glm::vec3(0)));
  ExpectMatchesBruteForce("grid");
  for (int step = 0; step < 5; ++step) {
    for (Aabb& box : boxes_) {
      const glm::vec3 shift(0, 0, static_cast<float>(rng_.RangeInt(-1, 2)));
      box.min += shift;
      box.max += shift;
    }
    ExpectMatchesBruteForce("grid step " + std::to_string(step));
  }
}

// Boxes that stand still for a while join the still set and leave it when they move: a few
// always move, a band stops and starts again, and now and then a box still for long moves.
TEST_F(SweepBroadPhaseTest, MatchesBruteForceAsBoxesStopAndStart) {
  for (int i = 0; i < 400; ++i) boxes_.push_back(RandomBox(rng_, glm::vec3(12, 4, 120)));
  for (int step = 0; step < 130; ++step) {
    moved_.assign(boxes_.size(), 0);
    for (size_t i = 0; i < boxes_.size(); ++i) {
      if (i < 20 || (i < 120 && (step / 30) % 2 == 0) || rng_.RangeInt(0, 300) == 0) Move(i, 0.8f);
    }
    ExpectMatchesBruteForce("step " + std::to_string(step));
  }
}

// Colliders leave from anywhere in the list, still ones and moving ones alike, and new ones come
// at the end: the broad phase closes up as the list does and keeps its still set.
TEST_F(SweepBroadPhaseTest, MatchesBruteForceAsStillAndMovingBoxesLeave) {
  for (int i = 0; i < 300; ++i) boxes_.push_back(RandomBox(rng_, glm::vec3(12, 4, 90)));
  for (int step = 0; step < 100; ++step) {
    if (step % 7 == 6) {
      std::vector<uint8_t> kept(boxes_.size(), 1);
      for (int i = rng_.RangeInt(1, 12); i > 0; --i) kept[rng_.RangeInt(0, static_cast<int32_t>(kept.size()))] = 0;
      size_t next = 0;
      for (size_t i = 0; i < boxes_.size(); ++i) {
        if (kept[i]) boxes_[next++] = boxes_[i];
      }
      boxes_.resize(next);
      Compact(kept);
    }
    const size_t known = boxes_.size();
    if (step % 11 == 10) {
      for (int i = rng_.RangeInt(1, 8); i > 0; --i) boxes_.push_back(RandomBox(rng_, glm::vec3(12, 4, 90)));
    }
    moved_.assign(boxes_.size(), 0);
    for (size_t i = known; i < boxes_.size(); ++i) moved_[i] = 1;
    for (size_t i = 0; i < 30; ++i) Move(i, 0.8f);
    ExpectMatchesBruteForce("step " + std::to_string(step));
  }
}

// A level's worth of boxes: a few long ones lying along the track, the rest short; a dozen keep
// moving (some wandering, some turning on the spot as sweepers do) among them, and so do three
// broken ones (a NaN end, inside out, endless along x); a still box now and then moves and stops.
TEST_F(SweepBroadPhaseTest, MatchesBruteForceWithFewStillBoxesForEachMovingOne) {
  for (int i = 0; i < 40; ++i) boxes_.push_back(RandomBox(rng_, glm::vec3(8, 3, 60)));
  for (int i = 0; i < 4; ++i) boxes_[i] = BoxAt({0, 0, -20.0f + 12.0f * static_cast<float>(i)}, {6, 2, 14});
  boxes_.push_back({glm::vec3(-5, -1, -40), glm::vec3(5, 1, 40)});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Aabb> broken = {{glm::vec3(0, 0, nan), glm::vec3(1, 1, 1)},
                                    {glm::vec3(2, 1, 3), glm::vec3(-2, -1, -3)},
                                    {glm::vec3(-inf, 0, -1), glm::vec3(inf, 0.5f, 1)}};
  boxes_.insert(boxes_.end(), broken.begin(), broken.end());
  const std::vector<Aabb> start = boxes_;
  for (int step = 0; step < 120; ++step) {
    moved_.assign(boxes_.size(), 0);
    for (size_t i = boxes_.size() - broken.size(); i < boxes_.size(); ++i) {
      boxes_[i] = start[i];
      Move(i, 3.0f);
    }
    for (size_t i = 5; i < 17; ++i) {
      if (i % 2 == 0) {
        Move(i, 0.6f);
        continue;
      }
      const float angle = 0.2f * static_cast<float>(step + i);
      const glm::vec3 reach(2.0f * std::cos(angle), 0.2f, 2.0f * std::sin(angle));
      const glm::vec3 pivot = (start[i].min + start[i].max) * 0.5f;
      boxes_[i] = {glm::min(pivot, pivot + reach), glm::max(pivot, pivot + reach)};
      moved_[i] = 1;
    }
    if (step % 37 == 36) Move(static_cast<size_t>(rng_.RangeInt(17, 40)), 1.5f);
    ExpectMatchesBruteForce("step " + std::to_string(step));
  }
}

// Few enough boxes that each set fits a mask, with odd still sets: every still box in one place,
// still boxes endless or with a NaN end, movers far outside the still ones, and a moving set that
// grows past what a mask holds and shrinks again.
TEST_F(SweepBroadPhaseTest, MatchesBruteForceWithFewBoxesInOddPlaces) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::string name;
    std::vector<Aabb> still;
  };
  const std::vector<Case> cases = {
      {"one place", std::vector<Aabb>(20, BoxAt({0, 0, 3}, glm::vec3(1)))},
      {"endless",
       {{glm::vec3(-inf), glm::vec3(inf)},
        {glm::vec3(-1, -1, -inf), glm::vec3(1, 1, -5)},
        BoxAt({0, 0, 4}, glm::vec3(2))}},
      {"NaN and inside out",
       {{glm::vec3(0, 0, nan), glm::vec3(1)},
        {glm::vec3(nan), glm::vec3(nan)},
        {glm::vec3(2, 1, 3), glm::vec3(-2, -1, -3)},
        BoxAt({0, 0, 9}, glm::vec3(1))}},
      {"spread", {}},
  };
  for (const Case& c : cases) {
    Reset();
    boxes_ = c.still;
    if (boxes_.empty()) {
      for (int i = 0; i < 60; ++i) boxes_.push_back(RandomBox(rng_, glm::vec3(8, 3, 60)));
    }
    const size_t still = boxes_.size();
    for (int step = 0; step < 60; ++step) {
      const size_t movers = step < 20 ? 6 : step < 40 ? 80 : 10;
      boxes_.resize(still);
      for (size_t i = 0; i < movers; ++i) boxes_.push_back(RandomBox(rng_, glm::vec3(12, 4, i % 5 == 0 ? 400 : 40)));
      moved_.assign(boxes_.size(), 1);
      std::fill(moved_.begin(), moved_.begin() + static_cast<std::ptrdiff_t>(still), uint8_t{0});
      ExpectMatchesBruteForce(c.name + " step " + std::to_string(step));
    }
  }
}

// The pairs given in any order keep their order from call to call while the same ones are found.
TEST_F(SweepBroadPhaseTest, KeepsTheOrderOfPairsInAnyOrder) {
  for (int i = 0; i < 40; ++i) boxes_.push_back(RandomBox(rng_, glm::vec3(6, 3, 30)));
  moved_.assign(boxes_.size(), 0);
  for (size_t i = 0; i < 10; ++i) moved_[i] = 1;
  std::vector<ColliderPair> last;
  for (int step = 0; step < 40; ++step) {
    anyOrder_.FindPairsInAnyOrder(boxes_, moved_, found_);
    if (step > 20) {
      ASSERT_EQ(found_, last) << "step " << step;
    }
    last = found_;
  }
}

TEST_F(SweepBroadPhaseTest, MatchesBruteForceWithBrokenBoxes) {
  AddBrokenBoxes();
  for (int step = 0; step < 5; ++step) {
    ExpectMatchesBruteForce("step " + std::to_string(step));
    for (int i = 40; i < 200; ++i) Nudge(rng_, boxes_[i], 1.0f);
  }
}

// The same broken boxes standing still, so they sit in the still set while the rest move by.
TEST_F(SweepBroadPhaseTest, MatchesBruteForceWithBrokenBoxesStandingStill) {
  AddBrokenBoxes();
  for (int step = 0; step < 30; ++step) {
    moved_.assign(boxes_.size(), 0);
    for (size_t i = 40; i < 200; ++i) Move(i, 1.0f);
    ExpectMatchesBruteForce("step " + std::to_string(step));
  }
}

}  // namespace
}  // namespace rp
