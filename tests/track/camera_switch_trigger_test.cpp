#include "track/camera_switch_trigger.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/screens_fixture.h"

namespace rp {
namespace {

using testing::Game;
using testing::LogCapture;

int FramesFor(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

// The scene camera, the start animation (hidden until the sequence) and the trigger, added to a
// level that is already loaded. The trigger's object wakes once its fields are set.
struct Rig {
  SceneObject* sceneCamera = nullptr;
  SceneObject* animation = nullptr;
  CameraSwitchTrigger* trigger = nullptr;

  explicit Rig(Engine& engine, bool withAnimation = true, bool withSceneCamera = true) {
    sceneCamera = &engine.CreateObject("Scene Camera");
    animation = &engine.CreateObject("Start Animation");
    animation->SetActive(false);
    SceneObject& holder = engine.CreateObject("Cameras");
    holder.SetActive(false);
    trigger = &holder.AddComponent<CameraSwitchTrigger>();
    if (withAnimation) trigger->StartAnimation = animation;
    if (withSceneCamera) trigger->SceneCamera = sceneCamera;
    holder.SetActive(true);
  }
};

// A loaded level with the rig, at frame 1, nothing asked for yet.
struct StartSequence : Game {
  explicit StartSequence(bool withAnimation = true, bool withSceneCamera = true) : Game(1) {
    EXPECT_TRUE(engine.LoadNow(1));
    Frames(1);
    rigged.emplace(engine, withAnimation, withSceneCamera);
  }
  Rig& rig() { return *rigged; }
  // Raises the request; the trigger sees it in the next frame, which starts the sequence.
  void Ask() {
    gm().StartGameCamera = true;
    Frames(1);
  }
  void Seconds(float seconds) { Frames(FramesFor(seconds)); }

  std::optional<Rig> rigged;
};

TEST(CameraSwitchTrigger, ShowsTheAnimationForThreeSecondsWithTheSceneCameraOffFromTwo) {
  StartSequence game;
  struct Moment {
    float at;  // seconds since the sequence started
    bool animation, sceneCamera, startGame, request;
  };
  const Moment moments[] = {
      {0.0f, true, true, false, true},   {1.0f, true, true, false, true},   {1.95f, true, true, false, true},
      {2.05f, true, false, false, true}, {2.95f, true, false, false, true}, {3.05f, false, false, true, false},
      {5.0f, false, false, true, false},
  };
  EXPECT_FALSE(game.rig().animation->activeSelf()) << "hidden before it is asked for";
  game.Ask();
  float now = 0.0f;
  for (const Moment& m : moments) {
    game.Seconds(m.at - now);
    now = m.at;
    EXPECT_EQ(game.rig().animation->activeSelf(), m.animation) << "start animation at " << m.at << " s";
    EXPECT_EQ(game.rig().sceneCamera->activeSelf(), m.sceneCamera) << "scene camera at " << m.at << " s";
    EXPECT_EQ(game.gm().StartGame, m.startGame) << "StartGame at " << m.at << " s";
    EXPECT_EQ(game.gm().StartGameCamera, m.request) << "StartGameCamera at " << m.at << " s";
  }
}

TEST(CameraSwitchTrigger, APauseHoldsTheSequenceInGameTime) {
  StartSequence game;
  game.Ask();
  game.Seconds(1.0f);
  game.engine.time().SetTimeScale(0.0f);
  game.Seconds(30.0f);
  EXPECT_TRUE(game.rig().animation->activeSelf());
  EXPECT_TRUE(game.rig().sceneCamera->activeSelf()) << "two seconds of game time have not passed";
  EXPECT_FALSE(game.gm().StartGame);
  game.engine.time().SetTimeScale(1.0f);
  game.Seconds(1.05f);
  EXPECT_FALSE(game.rig().sceneCamera->activeSelf());
  EXPECT_FALSE(game.gm().StartGame);
  game.Seconds(1.0f);
  EXPECT_TRUE(game.gm().StartGame);
  EXPECT_FALSE(game.rig().animation->activeSelf());
}

// Whatever happened to the flag on the way, and with either object missing (reported by field),
// the end of the sequence opens play and lowers the request.
TEST(CameraSwitchTrigger, TheEndOfTheSequenceOpensPlayInAnyCase) {
  struct Case {
    const char* what;
    bool withAnimation, withSceneCamera;
    bool setEarly, clearedEarly;  // StartGame set at 2.5 s as the screen flow does; cleared again
    const char* reported;
  };
  const Case cases[] = {
      {"nothing else", true, true, false, false, nullptr},
      {"already open", true, true, true, false, nullptr},
      {"closed again", true, true, true, true, nullptr},
      {"no start animation", false, true, false, false, "CameraSwitchTrigger.StartAnimation is empty or removed"},
      {"no scene camera", true, false, false, false, "CameraSwitchTrigger.SceneCamera is empty or removed"},
  };
  for (const Case& c : cases) {
    StartSequence game(c.withAnimation, c.withSceneCamera);
    LogCapture log(game.engine.log());
    game.Ask();
    game.Seconds(2.5f);
    if (c.setEarly) game.gm().StartGame = true;
    game.Frames(1);
    if (c.clearedEarly) game.gm().StartGame = false;
    game.Seconds(0.55f);
    EXPECT_TRUE(game.gm().StartGame) << c.what;
    EXPECT_FALSE(game.gm().StartGameCamera) << c.what;
    if (c.reported) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, "Cameras: " + std::string(c.reported))) << c.what;
    } else {
      EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << c.what;
    }
  }
}

TEST(CameraSwitchTrigger, DisablingSwitchesTheSceneCameraBackOnAndTheNextRequestPlaysItAgain) {
  StartSequence game;
  game.Ask();
  game.Seconds(2.5f);
  ASSERT_FALSE(game.rig().sceneCamera->activeSelf());
  game.rig().trigger->SetEnabled(false);
  EXPECT_TRUE(game.rig().sceneCamera->activeSelf());
  game.Seconds(1.0f);
  EXPECT_FALSE(game.gm().StartGame) << "the stopped sequence does not finish";
  game.rig().trigger->SetEnabled(true);
  game.Frames(1);
  game.Seconds(3.05f);
  EXPECT_TRUE(game.gm().StartGame) << "the request was still up, so it played again from the start";
  EXPECT_FALSE(game.gm().StartGameCamera);
  game.gm().StartGame = false;
  game.rig().sceneCamera->SetActive(true);
  game.Ask();
  game.Seconds(2.05f);
  EXPECT_FALSE(game.rig().sceneCamera->activeSelf()) << "a new request, a new sequence";
  game.Seconds(1.0f);
  EXPECT_TRUE(game.gm().StartGame);
}

TEST(CameraSwitchTrigger, WithoutAGameManagerItReportsOnceAndTheGameGoesOn) {
  Game game(1, testing::LevelOptions{.withBall = false});
  ASSERT_TRUE(game.engine.LoadNow(1));
  GameManager::ResetClassFields();
  LogCapture log(game.engine.log());
  Rig rig(game.engine);
  game.Frames(30);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Cameras: CameraSwitchTrigger finds no game manager"));
  EXPECT_FALSE(rig.animation->activeSelf());
}

// The real path from the play button: the screen flow opens play at 2.5 s, the sequence lowers the
// request at 3 s, and the ball rolls with the next touch.
TEST(CameraSwitchTrigger, ThePlayButtonStartsTheSequence) {
  testing::ScreensGame game(1);
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.Frames(1);
  Rig rig(game.engine);
  game.ui().OnStartGameUI();
  game.Frames(FramesFor(2.55f));
  GameManager& gm = game.game.gm();
  EXPECT_TRUE(gm.StartGame);
  EXPECT_TRUE(gm.StartGameCamera);
  EXPECT_TRUE(rig.animation->activeSelf());
  game.Frames(FramesFor(0.55f));
  EXPECT_FALSE(gm.StartGameCamera);
  EXPECT_FALSE(rig.animation->activeSelf());
  EXPECT_FALSE(rig.sceneCamera->activeSelf());
}

}  // namespace
}  // namespace rp
