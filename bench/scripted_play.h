#pragma once

#include <chrono>
#include <memory>

#include "bench/bench_levels.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "track/collision_controller.h"

namespace rp::bench {

// One finger, held or lifted at the middle of the screen as the play asks.
class HeldFinger : public InputSource {
 public:
  bool down = false;
  void Poll(long, Input& input) override {
    if (down == pressed_) return;
    pressed_ = down;
    if (down) {
      input.PressFinger(0, kReferenceScreen * 0.5f);
    } else {
      input.ReleaseFinger(0);
    }
  }

 private:
  bool pressed_ = false;
};

// A whole play of one shipped level, frame by frame, as a player takes it: the menu, Play, the
// start delay, rolling with a stop on the way, a death and its continue, the level played again
// with its winning touches (rolling, and waiting before each moving obstacle) to the end, the
// level-complete screen and its collection, and a few frames of the next level's menu. Then the
// level is loaded again and the play repeats.
class ScriptedPlay {
 public:
  // A load is the frame that loads a scene and the scene's first frame, in which every component
  // of it has its first-frame hook (the ball's skin model and shadow are made there).
  enum class Kind { Rolling, Parked, Load };

  explicit ScriptedPlay(const std::function<size_t(Engine&)>& measure, Renderer* renderer = nullptr) {
    engine().SetRenderer(renderer);
    session_.Start(0);
    level_ = PickLevel(session_, measure);
    winningTouches_ = WinningTouches(level_);
    loadToken_ = engine().sceneLoaded.Subscribe([this](const SceneInfo&, LoadMode) { loaded_ = true; });
    Begin();
    while (plays_ == 0) Step();  // one play warms the pools and buffers up
  }
  ~ScriptedPlay() { engine().sceneLoaded.Unsubscribe(loadToken_); }

  Engine& engine() { return session_.engine(); }
  int level() const { return level_; }
  long plays() const { return plays_; }
  long deaths() const { return deaths_; }
  long collections() const { return collections_; }

  // Runs one frame of the play and says what kind it was.
  Kind Step() {
    Plan();
    const BallController* ball = ball_.get();
    const bool rolling = ball && ball->isMoving;
    const bool starting = loaded_;
    loaded_ = false;
    engine().RunFrame(kFrame);
    ++frame_;
    if (loaded_) OnLoaded();
    return loaded_ || starting ? Kind::Load : rolling ? Kind::Rolling : Kind::Parked;
  }

 private:
  enum class Stage { Menu, FirstTry, Dead, SecondTry, Complete, NextLevel };
  static constexpr long kStartDelay = 160, kStopAt = 200, kStopFrames = 45, kDieAt = 420, kDeadFrames = 60;
  static constexpr long kCompleteFrames = 120, kNextLevelFrames = 30, kGiveUpFrames = 6000;

  void Begin() {
    stage_ = Stage::Menu;
    playFrames_ = 0;
    engine().RequestLoad(level_);
    auto finger = std::make_unique<HeldFinger>();
    finger_ = finger.get();
    engine().SetInputSource(std::move(finger));
  }

  void OnLoaded() {
    frame_ = 0;
    SceneObject* ball = engine().FindWithTag("Player");
    ball_ = ball ? ball->Find<BallController>() : nullptr;
    completeScreen_ = engine().FindByPath("GameRoot/UI/CompleteLevelUI");
    if (stage_ == Stage::Complete) {
      stage_ = Stage::NextLevel;
      return;
    }
    if (auto* calendar = engine().FindFirst<RewardCalendar>()) calendar->CloseCalendar();
    UIManager::UIMInstance->OnStartGameUI();
    stage_ = stage_ == Stage::Dead ? Stage::SecondTry : Stage::FirstTry;
    if (stage_ == Stage::SecondTry) PlayWinningTouches();
  }

  // The continue loads the level again; from there the finger follows the touches that win it.
  void PlayWinningTouches() {
    finger_ = nullptr;
    const long now = engine().time().frameCount();
    std::vector<ScriptedTouch> touches = winningTouches_;
    for (ScriptedTouch& touch : touches) touch.frame += now;
    engine().SetInputSource(std::make_unique<ScriptedTouchSource>(std::move(touches), kReferenceScreen));
  }

  bool CompleteScreenUp() const {
    const SceneObject* complete = completeScreen_.get();
    return complete && complete->activeInHierarchy();
  }

  // Sets the finger and makes the calls of the coming frame.
  void Plan() {
    const bool stopped = frame_ >= kStopAt && frame_ < kStopAt + kStopFrames;
    if (finger_) finger_->down = stage_ == Stage::FirstTry && frame_ >= kStartDelay && !stopped;
    if (stage_ == Stage::FirstTry && frame_ >= kDieAt) HitObstacle();
    if (stage_ == Stage::Dead && frame_ == diedAt_ + kDeadFrames) UIManager::UIMInstance->PreGameOver_B_Continue();
    if (stage_ == Stage::SecondTry && CompleteScreenUp()) {
      stage_ = Stage::Complete;
      frame_ = 0;
    }
    if (stage_ == Stage::Complete && frame_ == kCompleteFrames) {
      PressNext();
      ++collections_;
    }
    // A play that goes astray (the end never reached) starts again rather than stall the figures.
    if ((stage_ == Stage::NextLevel && frame_ == kNextLevelFrames) || ++playFrames_ > kGiveUpFrames) {
      ++plays_;
      Begin();
    }
  }

  // The ball runs into an obstacle, as if it touched one; a ball kept safe by a checkpoint tries
  // again in the next frame.
  void HitObstacle() {
    const BallController* ball = ball_.get();
    if (ball && !ball->isMoving) {
      stage_ = Stage::Dead;
      diedAt_ = frame_;
      ++deaths_;
      return;
    }
    SceneObject* obstacle = engine().FindWithTag("Obstacle");
    Collider* hit = obstacle ? obstacle->Find<Collider>() : nullptr;
    auto* collisions = ball ? ball->object().Find<CollisionController>() : nullptr;
    if (hit && collisions) collisions->OnTriggerEntered(*hit);
  }

  void PressNext() {
    for (const auto& object : engine().objects()) {
      if (object->name() != "NextButton" || !object->activeInHierarchy()) continue;
      if (auto* button = object->Find<Button>()) button->Press();
      return;
    }
  }

  EventLog events_;
  GameSession session_{GameSession::Settings{DefaultContentFolder(), {}, 0x5eed, nullptr}, events_};
  int level_ = 1;
  long plays_ = 0, deaths_ = 0, collections_ = 0;
  long frame_ = 0;
  long diedAt_ = 0;
  long playFrames_ = 0;  // since the play began, loads included
  std::vector<ScriptedTouch> winningTouches_;
  bool loaded_ = false;
  HeldFinger* finger_ = nullptr;
  Stage stage_ = Stage::Menu;
  Signal<const SceneInfo&, LoadMode>::Token loadToken_ = 0;
  Ref<BallController> ball_;
  ObjectRef completeScreen_;
};

}  // namespace rp::bench
