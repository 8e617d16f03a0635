/*
 * Checks how a key rides along the track and when its collider opens for the ball. The controller
 * advances distanceTravelled once play has begun, places the key on trackPath at that distance,
 * and switches KeyCollider by comparing the distance with half of HalfwayDistance. The tests read
 * those three results after a set number of frames. They also cover time scale, path ends,
 * reshaped paths and faulty set-up.
 */
#include "collectibles/key_pickup_controller.h"

#include <gtest/gtest.h>

#include "tests/support/key_fixture.h"

namespace rp {
namespace {

using testing::KeyLevel;
using testing::KeyOptions;

bool SamePoint(glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < 1e-3f; }

// With the defaults and a HalfwayDistance of 40, a key from distance 0 opens after 4 s of play
// (distance 20) and slows from 5 to 2 units a second after 8 s (distance 40).
TEST(KeyPickupController, RidesFastUpToHalfwayThenSlowerAndOpensAtHalfOfIt) {
  struct Sample {
    int frames;  // of play so far
    float distance;
    bool collectable;
  };
  // Frames 230 and 250 lie either side of frame 240, where the key reaches 20 and the gate opens.
  // After frame 480 it covers 2 units a second, so 60 more frames bring it from 40 to 42.
  const Sample samples[] = {{60, 5, false},  {230, 19.1667f, false}, {250, 20.8333f, true},
                            {480, 40, true}, {540, 42, true},        {600, 44, true}};
  KeyLevel level;
  level.Frames(30);
  EXPECT_EQ(level.key->distanceTravelled, 0.0f) << "no ride before play begins";
  level.StartPlay();
  int played = 0;
  for (const Sample& s : samples) {
    level.Frames(s.frames - played);
    played = s.frames;
    // The frame that crosses HalfwayDistance still runs at the fast speed.
    EXPECT_NEAR(level.key->distanceTravelled, s.distance, 0.06f) << "after " << s.frames << " frames";
    EXPECT_EQ(level.keyCollider().activeSelf(), s.collectable) << "after " << s.frames << " frames";
    const TrackPath& path = *level.key->trackPath;
    EXPECT_TRUE(SamePoint(level.key->transform().position(),
                          path.PositionAt(level.key->distanceTravelled, EndBehaviour::Stop)));
    EXPECT_EQ(level.key->transform().rotation(), path.OrientationAt(level.key->distanceTravelled, EndBehaviour::Stop));
  }
}

TEST(KeyPickupController, BeforePlayTheKeyStaysButItsGateFollowsItsDistance) {
  struct Case {
    float start;
    bool collectable;
  };
  // The gate is at 20, so 19.99 and 20.01 pin it closely. Play is never started here, which shows
  // that the gate is worked out even while the key stands still.
  const Case cases[] = {{0, false}, {19.99f, false}, {20.01f, true}, {35, true}};
  for (const Case& c : cases) {
    KeyLevel level(KeyOptions{.start = c.start});
    const glm::vec3 placed = level.key->transform().position();
    level.Frames(60);
    EXPECT_EQ(level.keyCollider().activeSelf(), c.collectable) << "from " << c.start;
    EXPECT_EQ(level.key->transform().position(), placed) << "from " << c.start;
    EXPECT_EQ(level.key->distanceTravelled, c.start);
  }
}

// The collider is switched on above 20 and off below it, so at exactly 20 neither applies and the
// earlier state stays. Play has not begun, so the distance remains exactly 20 through the five
// frames.
TEST(KeyPickupController, ExactlyAtTheGateTheColliderKeepsItsState) {
  for (const float from : {10.0f, 30.0f}) {
    KeyLevel level(KeyOptions{.start = from});
    const bool before = level.keyCollider().activeSelf();
    level.key->distanceTravelled = 20.0f;
    level.Frames(5);
    EXPECT_EQ(level.keyCollider().activeSelf(), before) << "coming from " << from;
  }
}

TEST(KeyPickupController, TheTimeScaleHoldsTheKeyBack) {
  struct Case {
    float timeScale;
    float after60Frames;
  };
  // At half speed 60 frames are 0.5 s of game time, and 0.5 * 5 gives 2.5 units.
  for (const Case& c : {Case{1, 5}, Case{0.5f, 2.5f}, Case{0, 0}}) {
    KeyLevel level;
    level.StartPlay();
    level.engine.time().SetTimeScale(c.timeScale);
    level.Frames(60);
    EXPECT_NEAR(level.key->distanceTravelled, c.after60Frames, 1e-3f) << "time scale " << c.timeScale;
  }
}

TEST(KeyPickupController, OnAnOpenPathItStopsAtTheEndOnAClosedOneItGoesRound) {
  for (const bool closed : {false, true}) {
    KeyLevel level(KeyOptions{.halfway = 10, .closedTrack = closed, .stopZoneAt = -50});
    const TrackPath& path = *level.key->trackPath;
    // Starting 5 units short of the end, the 10 units of the ride carry the distance 5 units past
    // it. A HalfwayDistance of 10 is already behind the key, so it runs at the slow speed
    // throughout.
    level.key->distanceTravelled = path.Length() - 5.0f;
    level.ball().transform().SetPosition({0, 0, 50});  // out of the way round the join
    level.StartPlay();
    level.Frames(300);  // 10 units at 2 a second
    const glm::vec3 at = level.key->transform().position();
    if (closed) {
      // On the closed path distanceTravelled goes on growing past the path's length, so one length
      // is taken off to find the matching point near the start.
      const glm::vec3 wrapped = path.PositionAt(level.key->distanceTravelled - path.Length(), EndBehaviour::Stop);
      EXPECT_NEAR(glm::distance(at, wrapped), 0.0f, 0.01f);
      EXPECT_LT(at.z, 10.0f) << "round the join, back near the start";
    } else {
      EXPECT_TRUE(SamePoint(at, path.PositionAt(path.Length(), EndBehaviour::Stop))) << "held at the end point";
    }
  }
}

TEST(KeyPickupController, APathChangeFindsTheKeyAgainWhereItStands) {
  KeyLevel level(KeyOptions{.start = 30});
  TrackPath& path = *level.key->trackPath;
  // The world position is what stays fixed when the path changes. With the path now starting at z
  // 10, the key at z 30 is 30 - 10 = 20 along it.
  path.SetShape({{0, 0, 10}, {0, 0, 100}}, false);
  EXPECT_NEAR(level.key->distanceTravelled, 20.0f, 0.01f) << "the key stands at z 30, now 20 along";

  level.key->SetEnabled(false);
  // A listening key would now read 30 - 20 = 10, so the unchanged 20 shows that the change went
  // unheard.
  path.SetShape({{0, 0, 20}, {0, 0, 100}}, false);
  EXPECT_NEAR(level.key->distanceTravelled, 20.0f, 0.01f) << "a disabled key does not listen";
  level.key->SetEnabled(true);
  path.SetShape({{0, 0, 0}, {0, 0, 100}}, false);
  EXPECT_NEAR(level.key->distanceTravelled, 30.0f, 0.01f);
}

TEST(KeyPickupController, WithoutAPathTheKeyNeitherMovesNorOpens) {
  KeyLevel level(KeyOptions{.start = 35});
  level.key->trackPath.Reset();
  // At distance 35 the gate would be open if the key had a path. Switching the collider off by
  // hand makes its staying off proof that the gate is not worked out without one.
  level.keyCollider().SetActive(false);
  level.StartPlay();
  level.Frames(60);
  EXPECT_EQ(level.key->distanceTravelled, 35.0f);
  EXPECT_FALSE(level.keyCollider().activeSelf());
  EXPECT_TRUE(level.journal.lines.empty()) << level.journal.lines[0];
}

TEST(KeyPickupController, BadSetUpIsReportedOnceAndTheKeyStillRides) {
  struct Case {
    const char* what;
    void (*spoil)(KeyPickupController&);
    const char* error;
  };
  const Case cases[] = {
      {"no collider", [](KeyPickupController& k) { k.KeyCollider.Reset(); },
       "Key: KeyPickupController.KeyCollider is missing"},
      {"no halfway", [](KeyPickupController& k) { k.HalfwayDistance = 0; },
       "Key: KeyPickupController.HalfwayDistance is 0.0 (expected above 0)"},
      {"negative halfway", [](KeyPickupController& k) { k.HalfwayDistance = -2.5f; },
       "Key: KeyPickupController.HalfwayDistance is -2.5 (expected above 0)"},
  };
  for (const Case& c : cases) {
    testing::ScreensGame game(2);
    ASSERT_TRUE(game.engine.LoadNow(1));
    SceneObject* ball = game.engine.FindWithTag("Player");
    KeyPickupController* key = nullptr;
    {
      // The fields are filled and then spoiled while the hooks are held, so the controller's first
      // hook already meets the faulty value when the block ends.
      auto hold = game.engine.HoldHooks();
      key = &game.engine.CreateObject("Key").AddComponent<KeyPickupController>();
      key->trackPath = *ball->Find<BallController>()->trackPath;
      key->KeyCollider = game.engine.CreateObject("KeyCollider", &key->object());
      key->HalfwayDistance = 40;
      c.spoil(*key);
    }
    game.game.gm().StartGame = true;
    // Sixty frames of play give a per-frame report the chance to show up as more than one line,
    // and give the key time to move.
    game.Frames(60);
    const auto errors = std::count_if(game.journal.lines.begin(), game.journal.lines.end(),
                                      [&](const std::string& l) { return l.find(c.error) != std::string::npos; });
    EXPECT_EQ(errors, 1) << c.what;
    EXPECT_GT(key->distanceTravelled, 0.0f) << c.what;
  }
}

}  // namespace
}  // namespace rp
