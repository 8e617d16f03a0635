/*
 * Checks the easing curves as plain functions, then runs tweens on a bare engine frame by frame
 * and compares positions, and at the end loads tweens from scene files. Movement is started in two
 * ways: Tween components are played by id, by cue or by their own Play, and MoveTo moves an object
 * directly and can call back on arrival. Positions change as the engine runs frames, in game time,
 * so a test starts a tween, runs a number of frames and then looks.
 */
#include "platform/tween/tween_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_files.h"
#include "tests/support/code_scenes.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

using testing::LogCapture;
using testing::TempFolder;

// The checks meant for every curve run through this list, so a new Easing has to be added here by
// hand to be covered.
constexpr Easing kAll[] = {
    Easing::Linear,    Easing::InSine,   Easing::OutSine,   Easing::InOutSine,   Easing::InQuad,     Easing::OutQuad,
    Easing::InOutQuad, Easing::InCubic,  Easing::OutCubic,  Easing::InOutCubic,  Easing::InBack,     Easing::OutBack,
    Easing::InOutBack, Easing::InBounce, Easing::OutBounce, Easing::InOutBounce, Easing::OutElastic,
};

// Both ends are compared exactly, so that a tween lands on its goal and not near it. Names begin
// with a small letter, as in "outQuad", which is why "OutQuad" is not found.
TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndHasAName) {
  for (Easing e : kAll) {
    const std::string_view name = EasingName(e);
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(Ease(e, 0.0f), 0.0f);
    EXPECT_EQ(Ease(e, 1.0f), 1.0f);
    EXPECT_EQ(Ease(e, -0.5f), 0.0f) << "clamped before the start";
    EXPECT_EQ(Ease(e, 3.0f), 1.0f) << "clamped after the end";
    // NaN compares false with both bounds, so a plain clamp could let it through into positions;
    // it has to count as the start.
    EXPECT_EQ(Ease(e, std::nanf("")), 0.0f);
    EXPECT_NEAR(Ease(e, 0.999f), 1.0f, 0.02f) << "no jump at the end";
    EXPECT_NEAR(Ease(e, 0.001f), 0.0f, 0.02f) << "no jump at the start";
    EXPECT_EQ(EasingNamed(name), e);
  }
  EXPECT_EQ(EasingNamed("OutQuad"), std::nullopt) << "names are exact";
}

TEST(Easing, CurvesHaveTheirKnownShapes) {
  struct Case {
    Easing easing;
    float t, value;
  };
  // The values can be worked out by hand: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and InOutQuad at
  // 0.25 is 2 * 0.25 * 0.25 = 0.125. OutBounce touches 1 for the first time at t = 1 / 2.75, long
  // before its end.
  const Case cases[] = {
      {Easing::Linear, 0.3f, 0.3f},
      {Easing::InQuad, 0.5f, 0.25f},
      {Easing::OutQuad, 0.5f, 0.75f},
      {Easing::InOutQuad, 0.25f, 0.125f},
      {Easing::InOutQuad, 0.75f, 0.875f},
      {Easing::InCubic, 0.5f, 0.125f},
      {Easing::OutCubic, 0.5f, 0.875f},
      {Easing::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {Easing::OutSine, 0.5f, std::sqrt(0.5f)},
      {Easing::OutBounce, 0.5f, 0.765625f},
      {Easing::OutBounce, 1.0f / 2.75f, 1.0f},
      {Easing::OutElastic, 0.5f, 1.015625f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Ease(c.easing, c.t), c.value, 1e-5f) << EasingName(c.easing) << " at " << c.t;

  for (float t = 0.05f; t < 1.0f; t += 0.05f) {
    // An in-out curve mirrors itself around its middle: InOutQuad gives 0.125 at 0.25 and 0.875 at
    // 0.75, which add up to 1.
    for (Easing e :
         {Easing::InOutSine, Easing::InOutQuad, Easing::InOutCubic, Easing::InOutBack, Easing::InOutBounce}) {
      EXPECT_NEAR(Ease(e, t) + Ease(e, 1.0f - t), 1.0f, 1e-5f) << EasingName(e) << " is symmetric at " << t;
    }
    // The back, bounce and elastic curves are not in this list because they turn back on their way
    // and would not rise at every step.
    for (Easing e :
         {Easing::InSine, Easing::OutSine, Easing::InQuad, Easing::OutQuad, Easing::InCubic, Easing::OutCubic}) {
      EXPECT_LT(Ease(e, t - 0.05f), Ease(e, t)) << EasingName(e) << " rises at " << t;
      EXPECT_LE(Ease(e, t), 1.0f);
    }
  }
  EXPECT_LT(Ease(Easing::InBack, 0.3f), 0.0f) << "backs up first";
  EXPECT_GT(Ease(Easing::OutBack, 0.7f), 1.0f) << "overshoots";
}

// Eight frames make one second. The delays and durations played below are multiples of this step
// or zero, so a tween ends exactly on a frame.
constexpr float kStep = 0.125f;  // exact in binary, so the times below are exact

// A bare engine with the tween system and a few objects to move.
class Tweens : public ::testing::Test {
 protected:
  // Adds the tween without playing it. The easing is Linear so that an expected position is simply
  // the elapsed share of the way; a test may change other fields through the returned reference
  // before playing.
  Tween& AddTween(SceneObject& on, std::string id, glm::vec3 to, float duration, float delay = 0.0f) {
    Tween& tween = on.AddComponent<Tween>();
    tween.id = std::move(id);
    tween.to = to;
    tween.duration = duration;
    tween.easing = Easing::Linear;
    tween.delay = delay;
    return tween;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kStep);
  }
  glm::vec3 At(const SceneObject& o) const { return o.transform().position(); }

  // Has to be declared first: members are initialised in order, and the two references below are
  // taken from the engine.
  Engine engine;
  TweenSystem& tweens = engine.Service<TweenSystem>();
  SceneObject& banner = engine.CreateObject("Banner");
};

// Four frames of 0.125 s use up the delay, and four more cover half of the 1 s, which gives 4 of
// 8. At half speed four frames add 0.25 s, which gives 6, and two frames at full speed add the
// last 0.25 s.
TEST_F(Tweens, ATweenWaitsItsDelayThenMovesInGameTimeAndAPausedGameHoldsIt) {
  Tween& slide = AddTween(banner, "SlideIn", {8, 0, 0}, 1.0f, 0.5f);
  EXPECT_EQ(slide.target.get(), &banner) << "no target: the tween's own object";
  tweens.PlayById("SlideIn");
  EXPECT_EQ(slide.state(), Tween::State::Running);
  Frames(4);
  EXPECT_EQ(At(banner), glm::vec3(0, 0, 0)) << "0.5 s of delay";
  Frames(4);
  EXPECT_EQ(At(banner), glm::vec3(4, 0, 0)) << "half way after another 0.5 s";
  engine.time().SetTimeScale(0.0f);
  Frames(20);
  EXPECT_EQ(At(banner), glm::vec3(4, 0, 0)) << "a time scale of 0 holds it";
  engine.time().SetTimeScale(0.5f);
  Frames(4);
  EXPECT_EQ(At(banner), glm::vec3(6, 0, 0)) << "half speed: 0.25 s of game time";
  engine.time().SetTimeScale(1.0f);
  Frames(2);
  EXPECT_EQ(At(banner), glm::vec3(8, 0, 0));
  EXPECT_EQ(slide.state(), Tween::State::Finished);
}

TEST_F(Tweens, TheStartValueIsTakenWhenTheDelayIsOver) {
  AddTween(banner, "SlideIn", {10, 0, 0}, 1.0f, 0.25f);
  tweens.PlayById("SlideIn");
  Frames(1);
  banner.transform().SetPosition({6, 0, 0});
  // The first of these frames ends the delay, and the start value 6 is taken. Four more are half
  // the duration, so the result is 6 + 4 * 0.5 = 8. With a start value taken at play it would be
  // 5.
  Frames(5);
  EXPECT_EQ(At(banner), glm::vec3(8, 0, 0)) << "from 6 to 10, half way";
}

TEST_F(Tweens, PlayingARunningOrFinishedIdAgainChangesNothing) {
  SceneObject& other = engine.CreateObject("Other");
  Tween& slide = AddTween(banner, "SlideIn", {8, 0, 0}, 1.0f);
  Tween& alsoSlide = AddTween(other, "SlideIn", {0, 4, 0}, 0.5f);
  Tween& fade = AddTween(banner, "Fade", {0, 0, 0}, 1.0f);
  // If "SlideIn" played this one by mistake, the banner's scale would shrink from 1, which the
  // check below would show.
  fade.property = TweenProperty::Scale;
  std::vector<std::string> told;
  tweens.played.Subscribe([&](std::string_view id) { told.emplace_back(id); });

  tweens.PlayById("SlideIn");
  Frames(4);
  EXPECT_EQ(At(banner), glm::vec3(4, 0, 0));
  EXPECT_EQ(At(other), glm::vec3(0, 4, 0)) << "every tween with the id plays";
  EXPECT_EQ(banner.transform().localScale(), glm::vec3(1)) << "another id does not";
  EXPECT_EQ(alsoSlide.state(), Tween::State::Finished);

  // Moved away from its goal so that a wrong replay would show up as movement.
  other.transform().SetPosition({0, 0, 0});
  tweens.PlayById("SlideIn");
  Frames(2);
  EXPECT_EQ(At(banner), glm::vec3(6, 0, 0)) << "the running one goes on as before";
  EXPECT_EQ(At(other), glm::vec3(0, 0, 0)) << "the finished one stays finished";
  Frames(2);
  EXPECT_EQ(slide.state(), Tween::State::Finished);
  banner.transform().SetPosition({1, 1, 1});
  tweens.PlayById("SlideIn");
  tweens.PlayById("Nobody");
  Frames(8);
  EXPECT_EQ(At(banner), glm::vec3(1, 1, 1));
  // The event tells of every call, including those that start nothing and the one for an id that
  // no tween has.
  EXPECT_EQ(told, (std::vector<std::string>{"SlideIn", "SlideIn", "SlideIn", "Nobody"}));
}

// Playing an id again searches only when a tween that could carry it has come since, whether it
// is played by name or by a cue that remembers it.
TEST_F(Tweens, AnIdPlayedBeforeStillPlaysTweensEnabledAddedOrRenamedSince) {
  struct Case {
    const char* how;
    void (*arrive)(Tween& tween);  // the tween, with another id and disabled, comes to carry "Show"
  };
  // The first way changes the id while the tween is disabled, so enabling it is what brings it in.
  // The second enables it under its old id and plays "Show" once without it, so the rename that
  // follows has to overturn a remembered result.
  const Case cases[] = {
      {"enabled",
       [](Tween& t) {
         t.id = "Show";
         t.SetEnabled(true);
       }},
      {"renamed by a script",
       [](Tween& t) {
         t.SetEnabled(true);
         t.engine().Service<TweenSystem>().PlayById("Show");
         t.id = "Show";
         t.OnFieldsChanged();
       }},
  };
  std::vector<std::string> told;
  tweens.played.Subscribe([&](std::string_view id) { told.emplace_back(id); });
  for (const bool byCue : {false, true}) {
    for (const Case& c : cases) {
      const std::string how = std::string(c.how) + (byCue ? ", by cue" : ", by name");
      // Made anew in each round, so it remembers nothing of the objects removed at the end of the
      // round before.
      TweenSystem::Cue cue("Show");
      const auto play = [&] { byCue ? tweens.Play(cue) : tweens.PlayById("Show"); };
      told.clear();
      SceneObject& first = engine.CreateObject("First");
      SceneObject& later = engine.CreateObject("Later");
      AddTween(first, "Show", {4, 0, 0}, 0.25f);
      AddTween(first, "Unplayed", {4, 0, 0}, 0.25f);  // keeps the ids compared
      Tween& arriving = AddTween(later, "Other", {0, 4, 0}, 0.25f);
      arriving.SetEnabled(false);
      play();
      Frames(1);
      // Plays again with no tween added since, so a remembered answer can be in use when the other
      // tween arrives.
      play();
      c.arrive(arriving);
      play();
      EXPECT_EQ(arriving.state(), Tween::State::Running) << how;
      Frames(2);
      EXPECT_EQ(At(later), glm::vec3(0, 4, 0)) << how;
      SceneObject& added = engine.CreateObject("Added");
      Tween& addedTween = AddTween(added, "Show", {0, 0, 4}, 0.25f);
      play();
      EXPECT_EQ(addedTween.state(), Tween::State::Running) << "added after " << how;
      // Four calls of play, and a fifth that the rename case makes itself.
      EXPECT_EQ(told.size(), &c == &cases[0] ? 4u : 5u) << "every play is told, " << how;
      engine.Remove(first);
      engine.Remove(later);
      engine.Remove(added);
      Frames(1);
    }
  }
}

// The bar is hidden through its parent, the banner's tween by its own flag. The first play must
// leave both as if unplayed, because a running or finished tween would ignore the second play.
TEST_F(Tweens, OnlyActiveEnabledTweensArePlayed) {
  SceneObject& panel = engine.CreateObject("Panel");
  SceneObject& bar = engine.CreateObject("Bar", &panel);
  panel.SetActive(false);
  Tween& hidden = AddTween(bar, "Show", {0, 2, 0}, 0.25f);
  Tween& disabled = AddTween(banner, "Show", {5, 0, 0}, 0.25f);
  disabled.SetEnabled(false);
  tweens.PlayById("Show");
  Frames(2);
  EXPECT_EQ(At(bar), glm::vec3(0, 0, 0));
  EXPECT_EQ(At(banner), glm::vec3(0, 0, 0));
  panel.SetActive(true);
  disabled.SetEnabled(true);
  tweens.PlayById("Show");
  Frames(2);
  EXPECT_EQ(At(bar), glm::vec3(0, 2, 0)) << "played once shown";
  EXPECT_EQ(At(banner), glm::vec3(5, 0, 0));
  EXPECT_EQ(hidden.state(), Tween::State::Finished);
}

TEST_F(Tweens, EachPropertyMovesWhatItNames) {
  struct Case {
    TweenProperty property;
    glm::vec3 position, localPosition, scale;
  };
  // The parent stands at x = 1 and the child starts at local 0. Moving to world 4 leaves local 3,
  // moving to local 4 gives world 5, and scaling leaves the position alone.
  const Case cases[] = {
      {TweenProperty::Position, {4, 0, 0}, {3, 0, 0}, {1, 1, 1}},
      {TweenProperty::LocalPosition, {5, 0, 0}, {4, 0, 0}, {1, 1, 1}},
      {TweenProperty::Scale, {1, 0, 0}, {0, 0, 0}, {4, 0, 0}},
  };
  for (const Case& c : cases) {
    SceneObject& parent = engine.CreateObject("Parent");
    parent.transform().SetLocalPosition({1, 0, 0});
    SceneObject& child = engine.CreateObject("Child", &parent);
    Tween& tween = AddTween(parent, "Go", {4, 0, 0}, 0.25f);
    // The tween sits on the parent but moves the child, so the parent must stay where it is for
    // these numbers to hold.
    tween.target = child;
    tween.property = c.property;
    tween.Play();
    Frames(3);
    EXPECT_EQ(child.transform().position(), c.position) << int(c.property);
    EXPECT_EQ(child.transform().localPosition(), c.localPosition) << int(c.property);
    EXPECT_EQ(child.transform().localScale(), c.scale) << int(c.property);
    engine.Remove(parent);
    Frames(1);
  }
}

// A move can lose its target, its own tween along with the object that holds it, or the object
// given to MoveTo. keyTween sits on the banner and survives, so its state can still be read; no
// reference is kept to the holder's tween, which goes with its object.
TEST_F(Tweens, ARemovedTargetOrTweenEndsItSilently) {
  SceneObject& key = engine.CreateObject("Key");
  SceneObject& holder = engine.CreateObject("Holder");
  Tween& keyTween = AddTween(banner, "Go", {8, 0, 0}, 1.0f);
  keyTween.target = key;
  AddTween(holder, "Go", {8, 0, 0}, 1.0f);
  bool completed = false;
  SceneObject& coin = engine.CreateObject("Coin");
  tweens.MoveTo(coin, {8, 0, 0}, 1.0f, Easing::Linear, [&] { completed = true; });
  tweens.PlayById("Go");
  Frames(2);
  engine.Remove(key);
  engine.Remove(holder);
  engine.Remove(coin);
  Frames(10);
  EXPECT_EQ(keyTween.state(), Tween::State::Finished);
  EXPECT_FALSE(completed) << "a removed target gets no completion";
  SceneObject& after = engine.CreateObject("After");
  tweens.MoveTo(after, {1, 0, 0}, 0.25f, Easing::Linear, [&] { completed = true; });
  Frames(2);
  EXPECT_TRUE(completed) << "the system goes on";
}

TEST_F(Tweens, MoveToEasesTheWorldPositionAndCompletesOnceOnArrival) {
  SceneObject& canvas = engine.CreateObject("Canvas");
  canvas.transform().SetLocalPosition({100, 100, 0});
  SceneObject& coin = engine.CreateObject("Coin", &canvas);
  // Set in world space under a parent at (100, 100, 0), so the local position becomes (-100, -100,
  // 0). A move that eased the local position would end 100 off in x and y.
  coin.transform().SetPosition({0, 0, 0});
  std::vector<glm::vec3> arrivals;
  tweens.MoveTo(coin, {600, 40, 0}, 0.5f, Easing::InQuad, [&] { arrivals.push_back(coin.transform().position()); });
  tweens.MoveTo(coin, {600, 40, 0}, 0.25f, Easing::OutBack, [&] { arrivals.push_back(coin.transform().position()); });
  Frames(1);
  // Three frames in all are 0.375 s, past the flight of 0.25 s and short of the one of 0.5 s.
  Frames(2);
  ASSERT_EQ(arrivals.size(), 1u) << "the shorter flight is in";
  Frames(1);
  EXPECT_EQ(arrivals, (std::vector<glm::vec3>(2, glm::vec3(600, 40, 0)))) << "both flights of the one object arrive";
  Frames(4);
  EXPECT_EQ(arrivals.size(), 2u) << "each completes once";

  SceneObject& other = engine.CreateObject("Other");
  tweens.MoveTo(other, {400, 0, 0}, 1.0f, Easing::InQuad);
  Frames(4);
  EXPECT_EQ(At(other), glm::vec3(100, 0, 0)) << "in-quad at half time is a quarter of the way";
}

TEST_F(Tweens, MovesInLaterSlotsGoOnWhileEarlierOnesFinishAndFreedSlotsAreTakenAgain) {
  const float durations[] = {0.125f, 0.25f, 0.125f, 1.0f};  // the last in the highest slot
  std::vector<SceneObject*> movers;
  for (float duration : durations) {
    movers.push_back(&engine.CreateObject("Mover"));
    tweens.MoveTo(*movers.back(), {8, 0, 0}, duration, Easing::Linear);
  }
  // Two frames finish the first three movers, whose longest duration is 0.25 s, and leave the long
  // move a quarter of the way along.
  Frames(2);
  SceneObject& refill = engine.CreateObject("Refill");
  tweens.MoveTo(refill, {0, 8, 0}, 0.25f, Easing::Linear);  // takes a freed slot ahead of the long move
  Frames(2);
  EXPECT_EQ(At(refill), glm::vec3(0, 8, 0));
  EXPECT_EQ(At(*movers[3]), glm::vec3(4, 0, 0)) << "half way, with every slot before it free";
  Frames(4);
  for (SceneObject* mover : movers) EXPECT_EQ(At(*mover), glm::vec3(8, 0, 0));
}

TEST_F(Tweens, ACompletionMayStartTheNextMoveAndAFailingOneIsLogged) {
  LogCapture log(engine.log());
  SceneObject& flag = engine.CreateObject("Flag");
  std::vector<long> legs;
  // A move of duration 0 arrives in the next frame that runs. The first completion comes in frame
  // 0, and the two moves it starts wait for frame 1, so a chain of such moves cannot run on within
  // one frame. Both complete there although one of the completions throws.
  tweens.MoveTo(banner, {1, 0, 0}, 0.0f, Easing::Linear, [&] {
    legs.push_back(engine.time().frameCount());
    tweens.MoveTo(banner, {2, 0, 0}, 0.0f, Easing::Linear, [&] {
      legs.push_back(engine.time().frameCount());
      throw MissingReference("missing reference to a scene object");
    });
    tweens.MoveTo(flag, {3, 0, 0}, 0.0f, Easing::Linear, [&] { legs.push_back(engine.time().frameCount()); });
  });
  Frames(3);
  EXPECT_EQ(legs, (std::vector<long>{0, 1, 1})) << "moves started by a completion start in the next frame";
  EXPECT_EQ(At(banner), glm::vec3(2, 0, 0));
  EXPECT_EQ(At(flag), glm::vec3(3, 0, 0));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Banner: tween completion: missing reference"));
}

TEST(TweenData, ReadsNamedEasingsAndPropertiesAndNamesTheFaults) {
  TempFolder content;
  ComponentRegistry registry;
  registry.Register<Tween>();
  content.Write("build.json", R"({"scenes": [{"name": "Main", "file": "scenes/main.json"}]})");
  Engine engine;
  LogCapture log(engine.log());
  // Puts the given fields into a tween on the second object, which is why the paths below begin
  // with /objects/1; Key is there to serve as a target.
  auto load = [&](const std::string& fields) {
    content.Write("scenes/main.json", R"({"objects": [{"name": "Key"}, {"name": "Fx", "components": [
        {"type": "Tween", "fields": )" + fields +
                                          "}]}]}");
    engine.SetSceneSource(std::make_unique<SceneFiles>(content.path(), registry));
    // One capture serves all loads of this test, so it is emptied first; otherwise an earlier
    // load's message could be taken for this one's.
    log.lines.clear();
    return engine.LoadNow(0) ? std::string() : log.lines.back().second;
  };
  ASSERT_EQ(load(R"({"id": "KPU1", "target": "Key", "property": "localPosition", "to": [0, 1, 0],
                     "duration": 0.4, "easing": "outBounce", "delay": 0.1})"),
            "");
  const Tween& tween = *engine.FindByPath("Fx")->Find<Tween>();
  EXPECT_EQ(tween.target.get(), engine.FindByPath("Key"));
  EXPECT_EQ(tween.property, TweenProperty::LocalPosition);
  EXPECT_EQ(tween.easing, Easing::OutBounce);

  struct Case {
    const char* fields;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"easing": "bouncy"})",
       "scenes/main.json at /objects/1/components/0/fields/easing: unknown easing \"bouncy\"; known: linear, inSine"},
      {R"({"easing": 3})", "at /objects/1/components/0/fields/easing: expected an easing name, got a number"},
      {R"({"property": "rotation"})",
       "at /objects/1/components/0/fields/property: unknown tweened property \"rotation\""},
      {R"({"to": [1, 2]})", "at /objects/1/components/0/fields/to: expected a list of 3 numbers"},
  };
  // The load after << runs just when the check fails, to show the message that came instead.
  for (const Case& c : cases) EXPECT_NE(load(c.fields).find(c.expected), std::string::npos) << load(c.fields);
}

}  // namespace
}  // namespace rp
