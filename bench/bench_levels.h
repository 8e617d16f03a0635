#pragma once

#include <cstddef>
#include <functional>

#include "app/runner/game_session.h"
#include "app/script/input_script.h"
#include "app/user_folder.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/plugins/reward_calendar.h"
#include "platform/render/reference_screen.h"
#include "platform/render/renderer.h"
#include "screens/ui_manager.h"
#include "track/ball_controller.h"

namespace rp::bench {

inline constexpr float kFrame = 1.0f / 60.0f;

// Loads every shipped level in turn and returns the build index of the one `measure` rates highest.
inline int PickLevel(GameSession& session, const std::function<size_t(Engine&)>& measure) {
  int best = 1;
  size_t most = 0;
  for (int i = 1; i < session.scenes().SceneCount(); ++i) {
    if (session.scenes().SceneName(i).rfind("Level ", 0) != 0) continue;
    session.engine().RequestLoad(i);
    session.engine().RunFrame(kFrame);
    if (const size_t size = measure(session.engine()); size > most) {
      most = size;
      best = i;
    }
  }
  return best;
}

// The touches with which a player wins shipped level `level` (tests/content/scripts/level_N.txt),
// by frame since the level was loaded: the finger lifts before each moving obstacle and goes again
// when the way is clear. A level without such a script is played with the finger held.
inline std::vector<ScriptedTouch> WinningTouches(int level) {
  const ParsedScript parsed = LoadInputScript(std::string(ROLLPATH_SOURCE_DIR) + "/tests/content/scripts/level_" +
                                              std::to_string(level) + ".txt");
  if (!parsed.error.empty()) return {{160, ScriptedTouch::Action::Down, 0, kReferenceScreen * 0.5f}};
  return TouchesOf(parsed.script);
}

// A shipped level played as a player plays it: the calendar closed, Play pressed, the start
// delay waited out and the level's winning touches played. Once the ball is out of play (it died,
// or an open track ended) or the level-complete screen is up (a closed track rolls on behind it),
// the level is loaded and started again, so measured frames are frames of play, waits before the
// moving obstacles included.
class RollingLevel {
 public:
  explicit RollingLevel(const std::function<size_t(Engine&)>& measure, Renderer* renderer = nullptr) {
    engine().SetRenderer(renderer);
    session_.Start(0);
    level_ = PickLevel(session_, measure);
    touches_ = WinningTouches(level_);
    Restart();
    while (Rolling()) engine().RunFrame(kFrame);  // one pass warms the pools and buffers up
    Restart();
  }

  Engine& engine() { return session_.engine(); }
  bool Rolling() const {
    const BallController* ball = ball_.get();
    const SceneObject* complete = completeScreen_.get();
    return ball && (ball->isMoving || ball->CanMove) && !(complete && complete->activeInHierarchy());
  }
  // Loads the level again and plays up to the frame in which the ball starts to roll.
  void Restart() {
    ++passes_;
    engine().input().ReleaseFinger(0);
    engine().RequestLoad(level_);
    engine().RunFrame(kFrame);
    SceneObject* ball = engine().FindWithTag("Player");
    ball_ = ball ? ball->Find<BallController>() : nullptr;
    completeScreen_ = engine().FindByPath("GameRoot/UI/CompleteLevelUI");
    engine().FindFirst<RewardCalendar>()->CloseCalendar();
    UIManager::UIMInstance->OnStartGameUI();
    const long now = engine().time().frameCount();
    std::vector<ScriptedTouch> touches = touches_;
    for (ScriptedTouch& touch : touches) touch.frame += now;
    engine().SetInputSource(std::make_unique<ScriptedTouchSource>(std::move(touches), kReferenceScreen));
    for (int i = 0; i < 600 && !(ball_ && ball_->isMoving); ++i) engine().RunFrame(kFrame);
  }
  long passes() const { return passes_; }

 private:
  EventLog events_;
  GameSession session_{GameSession::Settings{DefaultContentFolder(), {}, 0x5eed, nullptr}, events_};
  int level_ = 1;
  long passes_ = 0;
  std::vector<ScriptedTouch> touches_;
  Ref<BallController> ball_;
  ObjectRef completeScreen_;
};

}  // namespace rp::bench
