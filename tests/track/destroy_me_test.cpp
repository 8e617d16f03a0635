/*
 * Checks that an object removes itself a set game time after play first starts. The fixture keeps
 * play switched off while the prop is made, and the tests then switch StartGame on, count frames
 * at 60 a second and ask a reference whether the prop is gone.
 */
#include "track/destroy_me.h"

#include <gtest/gtest.h>

#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::Game;
using testing::LogCapture;

// A loaded level, play not begun, with a prop that removes itself `delay` seconds after play starts.
struct Doomed : Game {
  // StartGame is cleared before the prop exists, and 30 frames then pass, so a delay counted from
  // creation would show up in the tests.
  explicit Doomed(float delay) : Game(1) {
    EXPECT_TRUE(engine.LoadNow(1));
    Frames(1);
    gm().StartGame = false;
    SceneObject& object = engine.CreateObject("Prop");
    object.AddComponent<DestroyMe>().DestroyTimeDelay = delay;
    prop = object;
    Frames(30);
  }
  ObjectRef prop;
};

TEST(DestroyMe, WithNoDelayTheObjectGoesAtTheEndOfTheFirstFrameOfPlay) {
  Doomed game(0.0f);
  EXPECT_FALSE(game.prop.IsMissing()) << "play has not begun";
  game.gm().StartGame = true;
  game.Frames(1);
  EXPECT_TRUE(game.prop.IsMissing());
}

TEST(DestroyMe, TheFirstStartOfPlayDecidesTheMoment) {
  Doomed game(1.0f);
  game.gm().StartGame = true;
  game.Frames(30);
  game.gm().StartGame = false;  // a scene-level reset of the flag, say
  game.Frames(10);
  game.gm().StartGame = true;
  game.Frames(15);
  EXPECT_FALSE(game.prop.IsMissing()) << "55 frames after play first started";
  // 30 + 10 + 15 + 7 make 62 frames, or 1.03 s, since the first start, but only 22 since the
  // second.
  game.Frames(7);
  EXPECT_TRUE(game.prop.IsMissing()) << "about one second after play first started, not after the second start";
}

TEST(DestroyMe, TheDelayIsGameTime) {
  Doomed game(1.0f);
  game.gm().StartGame = true;
  game.Frames(1);
  game.engine.time().SetTimeScale(0.0f);
  game.Frames(300);
  EXPECT_FALSE(game.prop.IsMissing()) << "paused";
  game.engine.time().SetTimeScale(1.0f);
  game.Frames(2);
  EXPECT_FALSE(game.prop.IsMissing()) << "2 frames of play after the pause";
  game.Frames(60);
  EXPECT_TRUE(game.prop.IsMissing());
}

TEST(DestroyMe, WithoutAGameManagerItSaysSoOnceAndWaits) {
  Doomed game(0.0f);
  LogCapture log(game.engine.log());
  // The capture is already in place, so the first report is not lost.
  GameManager::GameManagerInstance.Reset();
  game.Frames(5);
  EXPECT_FALSE(game.prop.IsMissing());
  int reports = 0;
  for (const auto& [level, text] : log.lines)
    reports += level == LogLevel::Error && text.find("DestroyMe") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace rp
