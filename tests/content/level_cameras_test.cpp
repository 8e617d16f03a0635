#include <gtest/gtest.h>

#include "app/component_types.h"
#include "platform/core/engine.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/physics/collider.h"
#include "platform/plugins/reward_calendar.h"
#include "platform/render/camera.h"
#include "platform/render/reference_screen.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_files.h"
#include "screens/ui_manager.h"
#include "tests/support/code_scenes.h"
#include "track/ball_controller.h"
#include "track/follow_player.h"

namespace rp {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMenuFrames = 30;
constexpr int kMostFrames = 60 * 60;
constexpr float kMargin = 40.0f;  // pixels kept clear at the screen's edges

const std::string kContent = std::string(ROLLPATH_SOURCE_DIR) + "/content";

// One shipped level played as a player would, from its main menu with a finger held once play
// has begun, with the ball's own collider off so that no obstacle ends the run early.
struct PlayedLevel {
  ComponentRegistry registry;
  Engine engine;
  testing::LogCapture log{engine.log()};

  explicit PlayedLevel(int index) {
    RegisterAllComponents(registry);
    registry.ResetClassFields();
    engine.SetSceneSource(std::make_unique<SceneFiles>(kContent, registry));
    EXPECT_TRUE(engine.LoadNow(index));
    engine.RunFrame(kFrame);
    engine.FindFirst<RewardCalendar>()->CloseCalendar();
  }
  ~PlayedLevel() { registry.ResetClassFields(); }

  void PressPlay() {
    UIManager::UIMInstance->OnStartGameUI();
    ball().object().Find<SphereCollider>()->SetEnabled(false);
    const long now = engine.time().frameCount();
    engine.SetInputSource(std::make_unique<ScriptedTouchSource>(
        std::vector<ScriptedTouch>{{now + 160, ScriptedTouch::Action::Down, 0, glm::vec2(360, 640)}},
        glm::vec2(kReferenceScreen.x, kReferenceScreen.y)));
  }
  BallController& ball() { return *engine.FindWithTag("Player")->Find<BallController>(); }
  bool RolledTheWholeTrack() { return ball().distanceTravelled >= ball().trackPath->Length(); }

  // Where the camera the player sees puts the ball; a failure names the frame and camera.
  ::testing::AssertionResult BallOnScreen() {
    const Camera* camera = Camera::Main(engine);
    if (!camera) return ::testing::AssertionFailure() << "no camera to draw from";
    const glm::vec3 p = camera->WorldToScreenPoint(ball().transform().position());
    const bool inside = p.z > camera->nearPlane && p.x >= kMargin && p.x <= kReferenceScreen.x - kMargin &&
                        p.y >= kMargin && p.y <= kReferenceScreen.y - kMargin;
    if (inside) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the ball is at (" << p.x << ", " << p.y << ") depth " << p.z << " through "
                                         << camera->object().Path() << " in frame " << engine.time().frameCount();
  }
};

std::vector<int> ShippedLevels() {
  ComponentRegistry registry;
  RegisterAllComponents(registry);
  SceneFiles files(kContent, registry);
  std::vector<int> levels;
  for (int i = 0; i < files.SceneCount(); ++i) {
    if (files.SceneName(i).rfind("Level ", 0) == 0) levels.push_back(i);
  }
  return levels;
}

// From the main menu through the start sequence to the end of the track, the camera the player
// sees keeps the ball on screen, and the follow camera takes over.
TEST(LevelCameras, EveryShippedLevelKeepsTheBallInViewFromTheMenuToTheEndOfItsTrack) {
  const std::vector<int> levels = ShippedLevels();
  ASSERT_GE(levels.size(), 5u);
  for (int index : levels) {
    PlayedLevel level(index);
    for (int frame = 0; frame < kMenuFrames; ++frame) {
      level.engine.RunFrame(kFrame);
      ASSERT_TRUE(level.BallOnScreen()) << "level " << index << " on the main menu";
    }
    level.PressPlay();
    int frames = 0;
    for (; frames < kMostFrames && !level.RolledTheWholeTrack(); ++frames) {
      level.engine.RunFrame(kFrame);
      ASSERT_TRUE(level.BallOnScreen()) << "level " << index << " in play";
    }
    EXPECT_LT(frames, kMostFrames) << "level " << index << ": the ball did not get round its track";
    const Camera* seen = Camera::Main(level.engine);
    ASSERT_NE(seen, nullptr);
    EXPECT_NE(seen->object().Find<FollowPlayer>(), nullptr)
        << "level " << index << " ends on " << seen->object().Path();
    for (const auto& [severity, text] : level.log.lines)
      EXPECT_EQ(severity, LogLevel::Info) << "level " << index << ": " << text;
  }
}

}  // namespace
}  // namespace rp
