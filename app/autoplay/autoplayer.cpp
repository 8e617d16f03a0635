#include "app/autoplay/autoplayer.h"

#include <cmath>
#include <cstdio>

#include "game_state/game_manager.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/reference_screen.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_input.h"
#include "screens/ui_manager.h"
#include "track/ball_controller.h"

namespace rp {
namespace {

// How far ahead the bot looks: a roll it would start, and a stop it could make at the end of one.
constexpr float kLookAheadSeconds = 2.5f;
constexpr float kWaitSeconds = 2.0f;
// The bot's own care: it rolls only when a finger this much later than planned would be safe too,
// as long as staying put is safe; so it stops that much before the last moment.
constexpr float kCautionSeconds = 0.2f;
constexpr float kShortestRollSeconds = 0.5f;
// Room kept between the ball and an obstacle, for the frames' rounding and the physics steps.
constexpr float kMargin = 0.15f;
constexpr float kStuckSeconds = 30.0f;
constexpr int kTapFrames = 2;

int Frames(float seconds, int fps) { return std::max(1, static_cast<int>(std::ceil(seconds * fps - 1e-4f))); }

bool Shown(const ObjectRef& panel) { return panel && panel->activeInHierarchy(); }

std::string Distance(float units) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", units);
  return text;
}

}  // namespace

Autoplayer::Autoplayer(Engine& engine, const ComponentRegistry& registry, AutoplayPace pace)
    : engine_(engine), registry_(registry), reactionFrames_(Frames(pace.reactionSeconds, pace.fps)),
      decisionFrames_(Frames(pace.decisionSeconds, pace.fps)),
      lateFrames_(pace.lateSeconds > 0.0f ? Frames(pace.lateSeconds, pace.fps) : 0), fps_(pace.fps),
      attract_(pace.attract) {
  sceneLoadedToken_ = engine_.sceneLoaded.Subscribe([this](const SceneInfo&, LoadMode) { sceneChanged_ = true; });
}

Autoplayer::~Autoplayer() { engine_.sceneLoaded.Unsubscribe(sceneLoadedToken_); }

void Autoplayer::Poll(long frame, Input& input) {
  if (outcome_ == Outcome::Playing) Watch(frame);
  if (outcome_ == Outcome::Playing && frame % decisionFrames_ == 0) Decide(frame);
  while (!queue_.empty() && queue_.front().frame + lateFrames_ <= frame) {
    const Touch touch = queue_.front();
    queue_.pop_front();
    if (touch.down) {
      input.PressFinger(0, touch.position);
    } else {
      input.ReleaseFinger(0);
    }
    held_ = touch.down;
  }
}

void Autoplayer::Watch(long frame) {
  if (sceneChanged_) {
    sceneChanged_ = false;
    forecast_.reset();
    levelName_ = engine_.activeScene().name;
    lastDistance_ = -1.0f;
    lastProgress_ = frame;
  }
  const SceneObject* player = engine_.FindWithTag("Player");
  ball_ = player ? player->Find<BallController>() : nullptr;
  const float distance = ball_ ? ball_->distanceTravelled : 0.0f;
  if (const UIManager* ui = UIManager::UIMInstance.get(); ui && !attract_) {
    if (Shown(ui->completeLevelUI)) return Finish(Outcome::Won, frame, distance);
    // The frame before: the one whose contact brought the game-over screen up.
    if (Shown(ui->EndGameUI)) return Finish(Outcome::Died, frame - 1, distance);
  }
  if (distance > lastDistance_ + 0.01f) {
    lastDistance_ = distance;
    lastProgress_ = frame;
  } else if (!attract_ && frame - lastProgress_ > Frames(kStuckSeconds, fps_)) {
    Finish(Outcome::Stuck, frame, distance);
  }
}

void Autoplayer::Decide(long frame) {
  const GameManager* gm = GameManager::GameManagerInstance.get();
  if (ball_ && ball_->CanMove && gm && gm->StartGame) return Roll(frame, *ball_);
  if (!queue_.empty()) return;
  if (held_) {
    queue_.push_back({frame + reactionFrames_, false, FreePoint()});
    return;
  }
  if (ball_ && ball_->CanMove) return;  // play has begun; the ball waits for its start
  if (TapButton(frame, "CloseButton") || TapButton(frame, "PlayButton")) return;
  // Playing on for someone to watch: the reward on the level-complete screen, Continue after a death.
  if (attract_ && !TapButton(frame, "NextButton")) TapButton(frame, "ContinueButton");
}

void Autoplayer::Tap(long frame, glm::vec2 position) {
  queue_.push_back({frame + reactionFrames_, true, position});
  queue_.push_back({frame + reactionFrames_ + kTapFrames, false, position});
}

// Only a button a player could see and reach: active, interactable and on top where it is.
bool Autoplayer::TapButton(long frame, std::string_view name) {
  for (const auto& object : engine_.objects()) {
    if (object->name() != name || !object->activeInHierarchy()) continue;
    Button* button = object->Find<Button>();
    if (!button || !button->IsActiveAndEnabled() || !button->interactable) continue;
    const glm::vec2 at(object->transform().position());
    if (engine_.Service<UiInput>().TopAt(at) != button) continue;
    Tap(frame, at);
    return true;
  }
  return false;
}

bool Autoplayer::HeldAfterQueue() const { return queue_.empty() ? held_ : queue_.back().down; }

// Whether the ball rolls in each frame from now, as the finger's changes already on their way
// make it: a touch applied at the start of a frame moves the ball from the frame after.
Autoplayer::Plan Autoplayer::Committed(long frame, const BallController& ball, int frames) const {
  Plan plan{std::vector<bool>(frames, ball.isMoving)};
  for (const Touch& touch : queue_) {
    for (long k = std::max(0L, touch.frame - frame + 1); k < frames; ++k) plan.rolls[k] = touch.down;
  }
  return plan;
}

int Autoplayer::FirstHit(const Plan& plan, int from) const {
  size_t rolled = 0;
  for (int k = 0; k < static_cast<int>(plan.rolls.size()); ++k) {
    rolled += plan.rolls[k];
    if (k >= from && k + 1 >= invincibleFrames_ && forecast_->Hits(along_[rolled], k + 1)) return k;
  }
  return -1;
}

void Autoplayer::Roll(long frame, const BallController& ball) {
  if (!forecast_) forecast_ = std::make_unique<HazardForecast>(engine_, registry_);
  const TrackPath* path = ball.trackPath.get();
  if (!path) return;
  const int reaction = reactionFrames_;
  const int look = Frames(kLookAheadSeconds, fps_), wait = Frames(kWaitSeconds, fps_);
  const int frames = reaction + Frames(kCautionSeconds, fps_) + look + wait;
  const float step = engine_.time().timeScale() / static_cast<float>(fps_);
  const float perFrame = ball.speed * step;
  const SphereCollider* body = ball.object().Find<SphereCollider>();
  const float radius = (body ? std::get<Sphere>(body->WorldShape()).radius : 0.5f) + kMargin;
  const EndBehaviour end = path->IsClosed() ? EndBehaviour::Loop : EndBehaviour::Stop;
  along_.clear();
  for (int n = 0; n <= frames; ++n) {
    along_.push_back({path->PositionAt(ball.distanceTravelled + perFrame * static_cast<float>(n), end), radius});
  }
  forecast_->Predict(along_.front().center, perFrame * static_cast<float>(frames) + radius + 1.0f, frames + 1, step);
  const GameManager& gm = *GameManager::GameManagerInstance;
  const bool invincible = ball.CheckpointInvincibility_Script && ball.CheckpointInvincibility_Script->isInvincible;
  invincibleFrames_ = invincible ? static_cast<int>(gm.InvincibilityTimeElapsed / engine_.time().physicsStep()) - 3 : 0;

  const Plan committed = Committed(frame, ball, frames);
  Plan rest = committed;
  for (int k = reaction + 1; k < frames; ++k) rest.rolls[k] = false;
  const int restHit = FirstHit(rest);
  const int caution = Frames(kCautionSeconds, fps_);
  bool hold = false;
  // From rest it sets off only for a roll worth making, not to creep up to the obstacle.
  const int shortest = HeldAfterQueue() ? decisionFrames_ : Frames(kShortestRollSeconds, fps_);
  if (HoldIsSafe(committed, reaction, 0, shortest) && HoldIsSafe(committed, reaction, caution, shortest)) {
    hold = true;
  } else if (restHit >= 0) {
    // Staying put is not safe either: take whichever way lasts longer.
    Plan go = committed;
    for (int k = reaction + 1; k < frames; ++k) go.rolls[k] = true;
    const int goHit = FirstHit(go);
    hold = HoldIsSafe(committed, reaction, 0, decisionFrames_) || goHit < 0 || goHit > restHit;
  }
  if (hold != HeldAfterQueue()) queue_.push_back({frame + reaction, hold, FreePoint()});
}

// Whether holding from `from` frames on is safe when the finger follows `late` frames after the
// plan: the roll itself is, or a stop the finger can still make ahead of the first obstacle is.
bool Autoplayer::HoldIsSafe(const Plan& committed, int from, int late, int shortest) const {
  const int frames = static_cast<int>(committed.rolls.size());
  const int wait = Frames(kWaitSeconds, fps_);
  Plan go = committed;
  for (int k = from + late + 1; k < frames; ++k) go.rolls[k] = true;
  const int hit = FirstHit(go);
  if (hit < 0) return true;
  for (int stopAt = from + shortest + late; stopAt < hit && stopAt + wait <= frames; stopAt += decisionFrames_) {
    Plan stop = go;
    for (int k = stopAt + 1; k < frames; ++k) stop.rolls[k] = false;
    if (FirstHit(stop, stopAt) < 0) return true;  // up to the stop it rolls as `go` does, clear
  }
  return false;
}

// A point of the screen where a touch reaches the game, not the interface.
glm::vec2 Autoplayer::FreePoint() const {
  const UiInput& ui = engine_.Service<UiInput>();
  for (float y : {0.5f, 0.35f, 0.65f, 0.2f, 0.8f}) {
    const glm::vec2 point{0.5f * kReferenceScreen.x, y * kReferenceScreen.y};
    if (!ui.IsOverUi(point)) return point;
  }
  return 0.5f * kReferenceScreen;
}

void Autoplayer::Finish(Outcome outcome, long frame, float distance) {
  outcome_ = outcome;
  outcomeFrame_ = frame;
  outcomeDistance_ = distance;
}

std::string Autoplayer::Describe() const {
  const long frame = outcome_ == Outcome::Playing ? engine_.time().frameCount() : outcomeFrame_;
  const std::string where = levelName_ + " at frame " + std::to_string(frame);
  const std::string along = ", " + Distance(outcomeDistance_) + " units along the track";
  switch (outcome_) {
    case Outcome::Won: return "won " + where;
    case Outcome::Died: return "the ball died in " + where + along;
    case Outcome::Stuck: return "the ball got stuck in " + where + along;
    case Outcome::Playing: break;
  }
  return "still playing " + where;
}

int ReportAutoplay(const Autoplayer& bot, bool capped, std::ostream& out, std::ostream& err, int code) {
  if (bot.outcome() == Autoplayer::Outcome::Won) {
    out << "rollpath: autoplay " << bot.Describe() << "\n";
    return code;
  }
  if (bot.outcome() == Autoplayer::Outcome::Playing && capped) {
    out << "rollpath: autoplay stopped by --frames, " << bot.Describe() << "\n";
    return code;
  }
  err << "rollpath: autoplay lost: " << bot.Describe() << "\n";
  return 1;
}

}  // namespace rp
