/*
 * Builds a playable level whose ending can be wired in several ways, and records with game times
 * what it shows and sounds. The EndLevel constructor connects probes and outputs to one shared
 * Timeline, loads level 1 as furnished by Build, and puts the ball into play. A test then moves
 * the ball with RollTo or runs frames, and reads the result back through First, TimesOf and At.
 * EndLevelOptions leaves out single references or components, so that each gap can be tried by
 * itself.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "level_end/end_trigger.h"
#include "level_end/ending_chest.h"
#include "level_end/pre_end_trigger.h"
#include "platform/haptics/haptics.h"
#include "platform/pool/object_pool.h"
#include "platform/pool/pool_component.h"
#include "platform/tween/tween_system.h"
#include "tests/support/contacts_fixture.h"
#include "tests/support/screens_fixture.h"

namespace rp::testing {

// What a player notices at the end of a level, each with the game time it happened at.
struct Moment {
  double time;
  // The kind of event comes first: "+L1" and "-L1" for showing and hiding, then "sound ", "haptic
  // " or "tween " with a name. Lookups compare the whole string.
  std::string what;
};

struct Timeline {
  const FrameTime* clock = nullptr;
  std::vector<Moment> moments;

  // Reads the clock through a borrowed pointer without a null check, so clock must be set before
  // anything can call this.
  void Note(std::string what) { moments.push_back({clock->time(), std::move(what)}); }
  std::vector<double> TimesOf(const std::string& what) const {
    std::vector<double> times;
    for (const Moment& m : moments) {
      if (m.what == what) times.push_back(m.time);
    }
    return times;
  }
  // What happened at the time of the first `what`, in order.
  std::vector<std::string> At(double time) const {
    std::vector<std::string> seen;
    for (const Moment& m : moments) {
      // Exact equality of doubles works for a time handed out by TimesOf or First, since that is
      // the stored value itself. A computed time such as entry + 0.35 can differ in its last bits
      // and find nothing.
      if (m.time == time) seen.push_back(m.what);
    }
    return seen;
  }
};

// Notes "+Name" when its object shows and "-Name" when it hides.
class ShowProbe : public Component {
 public:
  explicit ShowProbe(Timeline& timeline) : timeline_(timeline) {}
  void OnEnabled() override { timeline_.Note("+" + object().name()); }
  void OnDisabled() override { timeline_.Note("-" + object().name()); }

 private:
  Timeline& timeline_;
};

class TimedAudio : public AudioOutput {
 public:
  explicit TimedAudio(Timeline& timeline) : timeline_(timeline) {}
  void Started(const AudioSource& s) override { timeline_.Note("sound " + s.label); }
  void Stopped(const AudioSource&) override {}

 private:
  Timeline& timeline_;
};

class TimedHaptics : public HapticsOutput {
 public:
  explicit TimedHaptics(Timeline& timeline) : timeline_(timeline) {}
  void Play(HapticPattern pattern, const HapticOptions&) override {
    timeline_.Note("haptic " + std::string(HapticPatternName(pattern)));
  }

 private:
  Timeline& timeline_;
};

enum class Ending { ByTrigger, ByChest };

// With the defaults the ending is complete. withChest = false only leaves the trigger's
// levelTreasureChest empty: the chest object is still built. A name in emptyEffects leaves out
// both the reference and the effect's object.
struct EndLevelOptions {
  Ending ending = Ending::ByTrigger;
  // Fields of the pre-end trigger left empty, by name ("CPosR2").
  std::vector<std::string> emptyEffects = {};
  bool withChest = true;
  bool chestHasEndingChest = true;
  bool burstHasPool = true;
};

// Level 1 of a game with the screens, ending as the shipped levels do: a 40-unit straight track,
// the pre-end trigger 10 units along it with its six effects beside the track, and the end
// trigger (tagged "EndTrigger") 20 units along with the chest, its burst and its target below it.
// Everything the player would notice goes to `timeline`.
struct EndLevel : ScreensGame {
  static constexpr float kPreEndAt = 10.0f;
  static constexpr float kEndAt = 20.0f;
  static constexpr glm::vec3 kTargetAt{0.0f, 1.0f, 20.5f};

  explicit EndLevel(EndLevelOptions options = {})
      : ScreensGame(2, LevelOptions{.track = {{0, 0, 0}, {0, 0, 40}},
                                    .extendRoot = [this, options](SceneObject& root) { Build(root, options); }}) {
    // Probes note through this clock as soon as their objects are enabled, so it is set before
    // LoadNow. Build also uses timeline and chestCoins, which are constructed after the
    // ScreensGame base, so it must not run while that base is being constructed.
    timeline.clock = &engine.time();
    engine.haptics().SetOutput(std::make_unique<TimedHaptics>(timeline));
    engine.Service<Audio>().SetOutput(std::make_unique<TimedAudio>(timeline));
    tweensPlayed = engine.Service<TweenSystem>().played.Subscribe(
        [this](std::string_view id) { timeline.Note("tween " + std::string(id)); });
    EXPECT_TRUE(engine.LoadNow(1));
    Frames(1);
    if (PreEndTrigger* pre = preEnd()) pre->bcs = ball();
    ball().PlayerAlive();
    game.gm().StartGame = true;
  }

  BallController& ball() { return game.ball(); }
  PreEndTrigger* preEnd() { return engine.FindFirst<PreEndTrigger>(); }
  SceneObject& end() { return *engine.FindByPath("End"); }
  SceneObject* chest() { return engine.FindByPath("End/Chest"); }
  Animator& animator() { return *engine.FindByPath("End/Chest")->Find<Animator>(); }
  ObjectPool& pool() { return engine.Service<ObjectPool>(); }

  // Rolls the ball (as a held finger would) until `distance`, or until `frames` have run.
  void RollTo(float distance, int frames = 2000) {
    // Sets isMoving directly, without a touch, and does not clear it afterwards. The frame limit
    // ends the wait for a ball that has been stopped; callers get no sign of that and must check
    // the distance if it matters.
    ball().isMoving = true;
    for (int i = 0; i < frames && ball().distanceTravelled < distance; ++i) Frames(1);
  }
  // Runs frames until game time reaches `time`.
  void RunUntil(double time) {
    while (engine.time().time() + 1e-9 < time) Frames(1);
  }
  void Press() {
    game.Touch([](Input& input) { input.PressFinger(0, {360, 900}); });
  }
  void Release() {
    game.Touch([](Input& input) { input.ReleaseFinger(0); });
  }
  bool Logged(const std::string& part) const {
    return std::any_of(journal.lines.begin(), journal.lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  }
  double First(const std::string& what) const {
    const std::vector<double> times = timeline.TimesOf(what);
    // -1 stands for "never noted". Check for it before comparing two results, or two events that
    // both never came would pass as simultaneous.
    return times.empty() ? -1.0 : times.front();
  }

  // Active objects made from `source`.
  std::vector<SceneObject*> ActiveCopiesOf(const ObjectTemplate& source) {
    std::vector<SceneObject*> copies;
    for (const auto& o : engine.objects()) {
      // Copies are known by the template's name alone, so an unrelated object of that name would
      // count too.
      if (o->activeInHierarchy() && o->name() == source.Name()) copies.push_back(o.get());
    }
    return copies;
  }

  Timeline timeline;
  // The chest's pooled bursts, each noting "+ChestCoins" and "-ChestCoins".
  std::shared_ptr<BuiltTemplate> chestCoins =
      std::make_shared<BuiltTemplate>("ChestCoins", [this](SceneObject& o) { o.AddComponent<ShowProbe>(timeline); });
  Signal<std::string_view>::Token tweensPlayed = 0;

 private:
  SceneObject& Volume(const char* name, const char* tag, float z) {
    // Made without a parent, so paths such as "End/Chest" and "PreEnd/L1" start at the volume.
    SceneObject& volume = engine.CreateObject(name);
    volume.SetTag(tag);
    volume.transform().SetLocalPosition({0, 0, z});
    auto& box = volume.AddComponent<BoxCollider>();
    box.size = {4, 4, 0.5f};
    box.isTrigger = true;
    return volume;
  }

  SceneObject& Probed(const std::string& name, SceneObject* parent) {
    SceneObject& made = engine.CreateObject(name, parent);
    made.AddComponent<ShowProbe>(timeline);
    return made;
  }

  void Build(SceneObject& root, const EndLevelOptions& options) {
    root.Find<UIManager>()->completeLevelUI->AddComponent<ShowProbe>(timeline);
    for (const char* name : {"ETC1", "ETC2"}) {
      SceneObject& tweened = engine.CreateObject(std::string("Tweened ") + name, &root);
      tweened.AddComponent<Tween>().id = name;
    }
    SceneObject& pre = Volume("PreEnd", "Untagged", kPreEndAt);
    auto& trigger = pre.AddComponent<PreEndTrigger>();
    const std::pair<ObjectRef PreEndTrigger::*, const char*> effects[] = {
        {&PreEndTrigger::CPosL1, "CPosL1"}, {&PreEndTrigger::CPosR1, "CPosR1"}, {&PreEndTrigger::CPosL2, "CPosL2"},
        {&PreEndTrigger::CPosR2, "CPosR2"}, {&PreEndTrigger::CPosL3, "CPosL3"}, {&PreEndTrigger::CPosR3, "CPosR3"}};
    for (const auto& [field, name] : effects) {
      if (std::find(options.emptyEffects.begin(), options.emptyEffects.end(), name) != options.emptyEffects.end())
        continue;
      // Drops the four letters "CPos", so the field CPosL1 gets an object named "L1", found at
      // "PreEnd/L1".
      trigger.*field = Probed(std::string(name).substr(4), &pre);
    }

    SceneObject& end = Volume("End", "EndTrigger", kEndAt);
    SceneObject& chest = Probed("Chest", &end);
    chest.transform().SetLocalPosition({0, 0, 1});
    auto& animator = chest.AddComponent<Animator>();
    animator.parameters.push_back({"OpenChest", false});
    AnimatorState open;
    open.name = "Opened";
    open.enterWhen = "OpenChest";
    animator.states.push_back(open);
    SceneObject& target = engine.CreateObject("Target", &chest);
    // kTargetAt is a world position and the chest stands at z = 20 + 1 = 21, so the local position
    // is (0, 1, 20.5 - 21) = (0, 1, -0.5). This holds while the end volume and the chest are
    // neither turned nor scaled.
    target.transform().SetLocalPosition(kTargetAt - glm::vec3(0, 0, kEndAt + 1.0f));
    target.transform().SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
    SceneObject& burst = Probed("CoinBurst", &end);
    burst.SetActive(false);
    if (options.burstHasPool) burst.AddComponent<PoolComponent>().objectTemplate = chestCoins;
    EndingChest* ending = nullptr;
    if (options.chestHasEndingChest) {
      ending = &chest.AddComponent<EndingChest>();
      ending->CoinBurstEffect = burst;
      ending->target = target;
    }
    if (options.ending == Ending::ByTrigger) {
      auto& byTrigger = end.AddComponent<EndTrigger>();
      if (options.withChest) byTrigger.levelTreasureChest = chest;
      byTrigger.CoinBurstEffect = burst;
    } else {
      auto& byChest = end.AddComponent<EndTriggerS2>();
      if (options.withChest) byChest.levelTreasureChest = chest;
      // ending is null when the chest was given no EndingChest. EC does not depend on withChest,
      // so an empty levelTreasureChest can go with a filled EC.
      byChest.EC = ending;
    }
  }
};

}  // namespace rp::testing
