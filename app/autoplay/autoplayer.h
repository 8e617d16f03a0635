#pragma once

#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/autoplay/hazard_forecast.h"
#include "platform/input/input.h"

namespace rp {

class BallController;
class ComponentRegistry;
class Engine;

// How the bot plays: it sees the game at the start of a frame, makes up its mind at most once
// every `decisionSeconds`, and its finger follows `reactionSeconds` later.
struct AutoplayPace {
  int fps = 60;
  float reactionSeconds = 0.15f;
  float decisionSeconds = 0.05f;
  // How much later than it expects the finger really follows: the bot does not plan for it.
  float lateSeconds = 0.0f;
  // Plays on for someone to watch: collects the reward and takes the next level, and after a
  // death continues; the outcome stays Playing.
  bool attract = false;
};

// The playing bot. It takes the place of the player's finger: from the main menu it taps the
// buttons a player taps, then holds to roll and lifts to stop, deciding from where the level's
// obstacles are and how they move. It only reads the game; its touches go through the input.
class Autoplayer : public InputSource {
 public:
  enum class Outcome { Playing, Won, Died, Stuck };

  Autoplayer(Engine& engine, const ComponentRegistry& registry, AutoplayPace pace);
  ~Autoplayer() override;

  void Poll(long frame, Input& input) override;

  Outcome outcome() const { return outcome_; }
  long outcomeFrame() const { return outcomeFrame_; }
  float outcomeDistance() const { return outcomeDistance_; }
  const std::string& levelName() const { return levelName_; }
  // "won Level 3 at frame 1234", "died in Level 3 at frame 812, 41.5 units along the track", ...
  std::string Describe() const;
  // The obstacles of the level being played, once it is in play.
  ObstacleKinds kinds() const { return forecast_ ? forecast_->Kinds() : ObstacleKinds{}; }

 private:
  struct Touch {
    long frame;
    bool down;
    glm::vec2 position;
  };
  // Ball positions along the plan: after each frame from now, whether the ball rolls in it.
  struct Plan {
    std::vector<bool> rolls;
  };

  void Watch(long frame);
  void Decide(long frame);
  void Tap(long frame, glm::vec2 position);
  bool TapButton(long frame, std::string_view name);
  void Roll(long frame, const BallController& ball);
  bool HeldAfterQueue() const;
  Plan Committed(long frame, const BallController& ball, int frames) const;
  // The first frame of the plan, from `from` on, in which the ball touches an obstacle; -1 for none.
  int FirstHit(const Plan& plan, int from = 0) const;
  bool HoldIsSafe(const Plan& committed, int from, int late, int shortest) const;
  glm::vec2 FreePoint() const;
  void Finish(Outcome outcome, long frame, float distance);

  Engine& engine_;
  const ComponentRegistry& registry_;
  int reactionFrames_, decisionFrames_, lateFrames_, fps_;
  bool attract_;
  std::deque<Touch> queue_;
  bool held_ = false;  // the finger is down now
  std::unique_ptr<HazardForecast> forecast_;
  const BallController* ball_ = nullptr;
  std::vector<Sphere> along_;  // the ball after n frames of rolling from where it is
  int invincibleFrames_ = 0;
  Outcome outcome_ = Outcome::Playing;
  long outcomeFrame_ = 0;
  float outcomeDistance_ = 0.0f;
  std::string levelName_;
  float lastDistance_ = -1.0f;
  long lastProgress_ = 0;
  uint64_t sceneLoadedToken_ = 0;
  bool sceneChanged_ = true;
};

// Says how the bot's run ended. A run cut short by --frames (`capped`) while the bot still plays
// keeps `code`; otherwise anything but a win gives 1.
int ReportAutoplay(const Autoplayer& bot, bool capped, std::ostream& out, std::ostream& err, int code);

}  // namespace rp
