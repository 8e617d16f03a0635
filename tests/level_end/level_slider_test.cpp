/*
 * Tests how LevelSlider drives a panel with two progress bars from the distances of the ball and
 * the key. BarsLevel adds the panel, bars and tweens to the key level and wires them to one
 * LevelSlider, optionally with a bad EndDistance or a reference removed. Tests set distances by
 * hand, run frames with BallAt or Frames, then read the bars, the ids of requested tweens and the
 * journal. A distance has to be set before the frame that is to show it.
 */
#include "level_end/level_slider.h"

#include <gtest/gtest.h>

#include "platform/tween/tween_system.h"
#include "tests/support/key_fixture.h"

namespace rp {
namespace {

using testing::KeyLevel;
using testing::KeyOptions;
using Ids = std::vector<std::string>;

// The key level with the progress panel as the shipped levels lay it out: both bars inside the
// panel, each with its own tween ("LPB1" on the ball's bar, "KPB1" on the key's).
struct BarsLevel : KeyLevel {
  explicit BarsLevel(float endDistance = 50.0f, void (*spoil)(LevelSlider&) = nullptr) {
    engine.Service<TweenSystem>().played.Subscribe([this](std::string_view id) { requested.emplace_back(id); });
    {
      // Hooks are held until this block ends, so LevelSlider first wakes with its fields filled
      // in, or with the one gap that spoil has made.
      auto hold = engine.HoldHooks();
      SceneObject& panel = engine.CreateObject("Panel");
      auto bar = [&](const char* name, const char* tweenId, Tween*& tween) -> Slider& {
        // Creation order matters: ballBar() and keyBar() find the bars as the panel's first and
        // second child, not through LevelSlider, and so still work after a reference was reset.
        SceneObject& object = engine.CreateObject(name, &panel);
        tween = &object.AddComponent<Tween>();
        tween->id = tweenId;
        tween->to = {0, 100, 0};
        tween->duration = 0.5f;
        return object.AddComponent<Slider>();
      };
      Slider& ballBar = bar("LevelBar", "LPB1", ballTween);
      Slider& keyBar = bar("KeyBar", "KPB1", keyTween);
      bars = &engine.CreateObject("ProgressBars").AddComponent<LevelSlider>();
      bars->LevelSliderBar = ballBar;
      bars->bcs = ball();
      bars->KeySliderBar = keyBar;
      bars->kpc = *key;
      bars->Canvas = panel;
      bars->EndDistance = endDistance;
      if (spoil) spoil(*bars);
    }
    Frames(1);
    requested.clear();
  }

  SceneObject& panel() { return *engine.FindByPath("Panel"); }
  Slider& ballBar() { return *panel().transform().children()[0]->object().Find<Slider>(); }
  Slider& keyBar() { return *panel().transform().children()[1]->object().Find<Slider>(); }
  void BallAt(float distance) {
    ball().distanceTravelled = distance;
    Frames(1);
  }
  // Log lines that hold `part`.
  int Lines(const std::string& part) const {
    return static_cast<int>(std::count_if(journal.lines.begin(), journal.lines.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }

  LevelSlider* bars = nullptr;
  Tween* ballTween = nullptr;
  Tween* keyTween = nullptr;
  Ids requested;
};

TEST(LevelSlider, ThePanelAndItsTweensWaitForTheBallsFifthUnit) {
  struct Case {
    float ball;
    bool shown;
    Ids requested;
  };
  // The limit itself counts as reached: 4.99 keeps the panel hidden, 5.0 shows it. A ball at 70,
  // beyond the EndDistance of 50, still has it shown.
  const Case cases[] = {
      {0, false, {}}, {4.99f, false, {}}, {5.0f, true, {"LPB1", "KPB1"}}, {70, true, {"LPB1", "KPB1"}}};
  for (const Case& c : cases) {
    BarsLevel level;
    EXPECT_FALSE(level.panel().activeSelf()) << "hidden before the first frame is over";
    level.BallAt(c.ball);
    EXPECT_EQ(level.panel().activeSelf(), c.shown) << "ball at " << c.ball;
    EXPECT_EQ(level.requested, c.requested) << "ball at " << c.ball;
  }
}

// Played every frame, a running or finished tween is left as it is. "LPB1" is asked for while the
// panel is still hidden the first time, so its tween starts a frame after the key bar's.
TEST(LevelSlider, TheTweensAreAskedForEveryFrameAndEachPlaysOnce) {
  BarsLevel level;
  level.BallAt(6);
  EXPECT_EQ(level.keyTween->state(), Tween::State::Running);
  EXPECT_EQ(level.ballTween->state(), Tween::State::Ready);
  level.Frames(1);
  EXPECT_EQ(level.ballTween->state(), Tween::State::Running);
  // The tweens last 0.5 s, which is 30 frames of 1/60 s, so 40 frames see both through.
  level.Frames(40);
  EXPECT_EQ(level.ballTween->state(), Tween::State::Finished);
  EXPECT_EQ(level.keyTween->state(), Tween::State::Finished);
  SceneObject& ballBarObject = level.ballBar().object();
  EXPECT_EQ(ballBarObject.transform().position(), glm::vec3(0, 100, 0));
  ballBarObject.transform().SetPosition({0, 0, 0});
  level.Frames(40);
  EXPECT_EQ(ballBarObject.transform().position(), glm::vec3(0, 0, 0)) << "a finished tween is not played again";
  // BallAt ran 1 frame, then came 1 + 40 + 40, which makes 82 frames with two ids each, 164
  // requests.
  EXPECT_EQ(level.requested.size(), 2u * 82u) << "both ids, every frame";
}

TEST(LevelSlider, BothBarsShowRawDistancesOnTheScaleOfEndDistance) {
  BarsLevel level(50);
  for (Slider* bar : {&level.ballBar(), &level.keyBar()}) {
    EXPECT_EQ(bar->minValue(), 0.0f);
    EXPECT_EQ(bar->maxValue(), 50.0f);
  }
  // Set before BallAt, whose frame carries both distances to the bars. They arrive as they are:
  // 12.5 and 20, not 0.25 and 0.4.
  level.key->distanceTravelled = 20;
  level.BallAt(12.5f);
  EXPECT_EQ(level.ballBar().value(), 12.5f);
  EXPECT_EQ(level.keyBar().value(), 20.0f);
  level.BallAt(80);
  EXPECT_EQ(level.ballBar().normalizedValue(), 1.0f) << "beyond EndDistance the bar is full";
}

TEST(LevelSlider, TheKeysBarGoesForGoodFiveUnitsBeforeTheEnd) {
  struct Case {
    float endDistance;
    float key;
    bool hidden;
  };
  // The key's bar goes at EndDistance - 5: for 50 that is 45, so 44.99 still shows it. With 5 the
  // limit is 0 and with 3 it is -2, so a key at the start has already reached it.
  const Case cases[] = {{50, 44.99f, false}, {50, 45, true}, {50, 60, true}, {3, 0, true}, {5, 0, true}};
  for (const Case& c : cases) {
    BarsLevel level(c.endDistance);
    level.key->distanceTravelled = c.key;
    level.BallAt(6);
    EXPECT_EQ(!level.keyBar().object().activeSelf(), c.hidden) << "end " << c.endDistance << ", key at " << c.key;
    if (!c.hidden) continue;
    // Back at 0 the key is below the limit of 45 again, so in the cases with EndDistance 50 a bar
    // that merely followed the distance would reappear.
    level.key->distanceTravelled = 0;
    level.Frames(10);
    EXPECT_FALSE(level.keyBar().object().activeSelf()) << "never shown again, although the panel is shown every frame";
    EXPECT_TRUE(level.panel().activeSelf());
  }
}

TEST(LevelSlider, AnEndDistanceOfZeroOrBelowIsReportedOnceAndPlayGoesOn) {
  struct Case {
    float endDistance;
    const char* error;
  };
  for (const Case& c : {Case{0, "ProgressBars: LevelSlider.EndDistance is 0.0 (expected above 0)"},
                        Case{-12.5f, "ProgressBars: LevelSlider.EndDistance is -12.5 (expected above 0)"}}) {
    BarsLevel level(c.endDistance);
    level.BallAt(6);
    level.Frames(60);
    // The journal is not cleared after the build, so this covers the whole run and shows the error
    // to be the sole log line.
    EXPECT_EQ(level.Lines("log "), 1) << c.endDistance;
    EXPECT_EQ(level.Lines(c.error), 1);
    EXPECT_TRUE(level.panel().activeSelf());
    EXPECT_FALSE(level.keyBar().object().activeSelf());
  }
}

TEST(LevelSlider, AMissingReferenceIsNamedOnceAndTheRestStillWorks) {
  struct Case {
    const char* field;
    void (*spoil)(LevelSlider&);
  };
  const Case cases[] = {{"LevelSliderBar", [](LevelSlider& s) { s.LevelSliderBar.Reset(); }},
                        {"bcs", [](LevelSlider& s) { s.bcs.Reset(); }},
                        {"KeySliderBar", [](LevelSlider& s) { s.KeySliderBar.Reset(); }},
                        {"kpc", [](LevelSlider& s) { s.kpc.Reset(); }},
                        {"Canvas", [](LevelSlider& s) { s.Canvas.Reset(); }}};
  for (const Case& c : cases) {
    BarsLevel level(50, c.spoil);
    level.key->distanceTravelled = 30;
    level.BallAt(10);
    level.Frames(60);
    const std::string field = c.field;
    EXPECT_EQ(level.Lines("ProgressBars: LevelSlider." + field + " is missing"), 1) << field;
    EXPECT_EQ(level.Lines("log "), 1) << "nothing else goes wrong, frame after frame: " << field;
    // Without bcs neither bar leaves 0 and the panel stays hidden, even though kpc is set. Without
    // Canvas the panel keeps the active state it was created with, as LevelSlider cannot hide it.
    // The key at 30 is short of the limit of 45, so its bar stays in view.
    const bool ballShown = field != "bcs";
    EXPECT_EQ(level.ballBar().value(), ballShown && field != "LevelSliderBar" ? 10.0f : 0.0f) << field;
    EXPECT_EQ(level.keyBar().value(), ballShown && field != "kpc" && field != "KeySliderBar" ? 30.0f : 0.0f) << field;
    EXPECT_EQ(level.panel().activeSelf(), field == "Canvas" || ballShown) << field;
  }
}

}  // namespace
}  // namespace rp
