/*
 * Finds a winning list of touches by replaying the level from its start, once per guess.
 * FindTiming takes the hazards in track order and fixes one stop at a time, so each trial builds
 * on the touches already chosen. Trials::Play writes those touches as a script, runs the game
 * frame by frame and reports an Outcome. A last run without a distance goal decides whether the
 * whole list wins.
 */
#include "tools/level_generator/timing_search.h"

#include <fstream>
#include <limits>
#include <sstream>

#include "app/runner/run_steps.h"
#include "app/runner/script_player.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/render/reference_screen.h"
#include "track/ball_controller.h"

namespace rp::levelgen {

namespace {

constexpr long kFirstDown = 160;  // the start camera has swung round and play has begun
// 150 seconds at kFrameTime. A trial still undecided by then ends as neither won nor died.
constexpr long kMostFrames = 60 * 150;
constexpr float kFrameTime = 1.0f / 60.0f;

struct Outcome {
  bool died = false, won = false;
  // Both frame fields stay at -1 until the event happens, since 0 could be a real frame.
  long reached = -1;  // first frame at whose end the ball had reached the goal
  long wonAt = -1;
};

// Trials and ScriptText share this text, so the finished script plays the same lines that were
// tried.
std::string Lines(const std::vector<Touch>& touches) {
  std::string text = "1 press CloseButton\n2 press PlayButton\n";
  for (const Touch& touch : touches) {
    text += std::to_string(touch.frame) + (touch.down ? " down" : " up") +
            (touch.note.empty() ? "" : "  # " + touch.note) + "\n";
  }
  return text;
}

class Trials {
 public:
  Trials(std::filesystem::path content, std::string scene, std::filesystem::path scratch)
      : content_(std::move(content)), scene_(std::move(scene)), scratch_(std::move(scratch)) {
    std::filesystem::create_directories(scratch_);
  }

  // Plays until the ball reaches `goal`, dies, or the level is won.
  Outcome Play(const std::vector<Touch>& touches, float goal) {
    const std::filesystem::path script = scratch_ / "trial.txt", user = scratch_ / "user";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before PrepareRun is called.
    std::ofstream(script) << Lines(touches);
    // Each trial starts with an empty user folder, so nothing saved by one run can change the
    // next.
    std::filesystem::remove_all(user);
    RunOptions options;
    options.headless = true;
    options.content = content_;
    options.userdir = user;
    options.input = script;
    options.scene = SceneChoice{std::nullopt, scene_};
    PreparedRun run;
    std::ostringstream err;
    Outcome outcome;
    // A run that can't be set up counts as a death, which callers treat as a failed trial.
    if (PrepareRun(options, run, err) != 0) return outcome.died = true, outcome;
    Engine& engine = run.session->engine();
    engine.SetInputSource(std::make_unique<ScriptedTouchSource>(TouchesOf(run.script), kReferenceScreen));
    ScriptPlayer player(run.script, script.string(), *run.session, run.events);
    if (!run.session->Start(run.firstScene)) return outcome.died = true, outcome;
    while (engine.time().frameCount() < kMostFrames) {
      const long frame = engine.time().frameCount();
      player.ApplyFrame(frame);
      engine.RunFrame(kFrameTime);
      const SceneObject* ball = engine.FindWithTag("Player");
      const BallController* controller = ball ? ball->Find<BallController>() : nullptr;
      if (!controller) return outcome.died = true, outcome;
      if (outcome.reached < 0 && controller->distanceTravelled >= goal) outcome.reached = frame;
      const SceneObject* complete = engine.FindByPath("GameRoot/UI/CompleteLevelUI");
      // Tested before the death check below, so a ball halted by winning isn't taken for a dead
      // one.
      if (complete && complete->activeInHierarchy()) {
        outcome.won = true;
        outcome.wonAt = frame;
        return outcome;
      }
      if (frame > kFirstDown && !controller->CanMove && !controller->isMoving) return outcome.died = true, outcome;
      // The largest float stands for "no goal": such a run goes on until a win, a death or the
      // frame limit.
      if (outcome.reached >= 0 && goal < std::numeric_limits<float>::max()) return outcome;
    }
    return outcome;
  }

 private:
  std::filesystem::path content_;
  std::string scene_;
  std::filesystem::path scratch_;
};

// A win counts too, because the level may end before the ball gets as far as `goal`.
bool Passes(Trials& trials, const std::vector<Touch>& touches, float goal) {
  const Outcome outcome = trials.Play(touches, goal);
  return outcome.reached >= 0 || outcome.won;
}

// The waits tried before a hazard, in frames: none at all, then ever longer stops.
std::vector<long> Waits() {
  std::vector<long> waits = {0};
  // Gives 6, 10, 14 and so on up to 478 frames, just under eight seconds.
  for (long wait = 6; wait <= 60 * 8; wait += 4) waits.push_back(wait);
  return waits;
}

// Works on its own copy, so a failed guess leaves the caller's list alone. A stop at 300 with a
// wait of 22 adds up at 300 and down at 322; a wait of 0 adds nothing.
std::vector<Touch> WithStop(std::vector<Touch> touches, long at, long wait, const std::string& hazard) {
  if (wait == 0) return touches;
  touches.push_back({at, false, "before " + hazard});
  touches.push_back({at + wait, true, ""});
  return touches;
}

}  // namespace

std::string ScriptText(const Timing& timing, const std::string& heading) {
  return "# " + heading + ": won in frame " + std::to_string(timing.wonAt) + "\n" + Lines(timing.touches);
}

Timing FindTiming(const std::filesystem::path& content, const std::string& scene, const std::vector<Hazard>& hazards,
                  const std::filesystem::path& scratch) {
  Trials trials(content, scene, scratch);
  Timing timing;
  timing.touches = {{kFirstDown, true, ""}};
  for (const Hazard& hazard : hazards) {
    const Outcome approach = trials.Play(timing.touches, hazard.from - 0.6f);
    if (approach.reached < 0) {
      timing.problem = "the ball does not reach " + hazard.name + " alive";
      return timing;
    }
    // The finger lifts the frame after the ball arrives, but at least two frames after the
    // previous touch, which keeps the script in frame order.
    const long stopAt = std::max(approach.reached + 1, timing.touches.back().frame + 2);
    const std::vector<long> waits = Waits();
    size_t first = waits.size(), last = waits.size();
    for (size_t i = 0; i < waits.size(); ++i) {
      const bool passes = Passes(trials, WithStop(timing.touches, stopAt, waits[i], hazard.name), hazard.to + 0.6f);
      if (passes && first == waits.size()) first = i;
      if (passes) last = i;
      // Stops at the end of the first run of working waits. Were a later run included, the middle
      // could fall in the failing gap between them.
      if (!passes && first != waits.size()) break;
    }
    if (first == waits.size()) {
      timing.problem = "no wait gets the ball through " + hazard.name;
      return timing;
    }
    // With first = 3 and last = 7, index 5 is taken: a wait of 22 frames, between 14 and 30.
    timing.touches = WithStop(timing.touches, stopAt, waits[(first + last) / 2], hazard.name);
  }
  const Outcome end = trials.Play(timing.touches, std::numeric_limits<float>::max());
  timing.won = end.won;
  timing.wonAt = end.wonAt;
  if (!end.won)
    timing.problem = end.died ? "the ball dies after the last hazard" : "the level-complete screen never shows";
  return timing;
}

}  // namespace rp::levelgen
