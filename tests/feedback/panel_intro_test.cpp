/*
 * Steps a real engine frame by frame to check two interface animations that run on real time:
 * PanelIntro, which brings a panel's content in after a delay, and Pulse, which beats an object's
 * scale. Panel sets up the first with linear easing, so the expected positions and scales can be
 * worked out by hand.
 */
#include "feedback/panel_intro.h"

#include <gtest/gtest.h>

#include "feedback/pulse.h"
#include "platform/core/engine.h"

namespace rp {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A panel whose content rests at (360, 640) at scale 1, brought in over 0.5 s after 0.25 s.
struct Panel {
  Panel() {
    panel = &engine.CreateObject("PauseUI");
    content = &engine.CreateObject("Content", panel);
    content->transform().SetLocalPosition({360, 640, 0});
    // The panel is hidden before the intro is added, so the fields below are set by the time a
    // test first shows it.
    panel->SetActive(false);
    intro = &panel->AddComponent<PanelIntro>();
    intro->content = *content;
    intro->offset = {0, 100, 0};
    intro->fromScale = 0.5f;
    intro->duration = 0.5f;
    intro->delay = 0.25f;
    intro->easing = Easing::Linear;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.RunFrame(kFrame);
  }
  glm::vec3 position() const { return content->transform().localPosition(); }
  float scale() const { return content->transform().localScale().x; }

  Engine engine;
  SceneObject* panel;
  SceneObject* content;
  PanelIntro* intro;
};

TEST(PanelIntro, WaitsHiddenThenSlidesAndGrowsInToWhereTheContentRestsEachTimeItIsShown) {
  Panel p;
  // The second pass shows that hiding the panel leaves nothing behind that would alter the next
  // intro.
  for (int shown = 0; shown < 2; ++shown) {
    p.panel->SetActive(true);
    EXPECT_EQ(p.scale(), 0.0f) << "nothing to see or touch during the delay";
    // 14 frames are 0.233 s, just short of the 0.25 s delay.
    p.Run(14);
    EXPECT_EQ(p.scale(), 0.0f);
    p.Run(16);  // 0.5 s: half way through the move
    // Half of the 100 offset is left, 640 + 50, and the scale is midway between 0.5 and 1.
    EXPECT_NEAR(p.position().y, 690.0f, 2.0f);
    EXPECT_NEAR(p.scale(), 0.75f, 0.02f);
    p.Run(20);
    EXPECT_EQ(p.position(), glm::vec3(360, 640, 0));
    EXPECT_EQ(p.scale(), 1.0f);
    p.panel->SetActive(false);
  }
}

TEST(PanelIntro, CountsRealTimeSoItComesInOnAPausedScreenAndRestsWhenHiddenHalfWay) {
  Panel p;
  p.engine.time().SetTimeScale(0.0f);
  p.panel->SetActive(true);
  p.Run(30);
  EXPECT_GT(p.scale(), 0.5f) << "the move runs at time scale 0";
  p.panel->SetActive(false);
  EXPECT_EQ(p.position(), glm::vec3(360, 640, 0));
  EXPECT_EQ(p.scale(), 1.0f);
}

TEST(Pulse, BeatsInRealTimeBetweenRestAndTheAmountAndStopsAtRest) {
  Engine engine;
  SceneObject& glow = engine.CreateObject("Glow");
  glow.transform().SetLocalScale(glm::vec3(2.0f));
  auto& pulse = glow.AddComponent<Pulse>();
  pulse.amount = 0.1f;
  pulse.rate = 1.0f;
  engine.time().SetTimeScale(0.0f);
  // The starting values lie outside the expected 2.0 to 2.2, so the first frame replaces both.
  float least = 10.0f, most = 0.0f;
  for (int i = 0; i < 60; ++i) {
    engine.RunFrame(kFrame);
    least = std::min(least, glow.transform().localScale().x);
    most = std::max(most, glow.transform().localScale().x);
  }
  EXPECT_NEAR(least, 2.0f, 0.01f);
  // The amount is a share of the resting scale: 2.0 * (1 + 0.1) = 2.2.
  EXPECT_NEAR(most, 2.2f, 0.01f);
  pulse.SetEnabled(false);
  EXPECT_EQ(glow.transform().localScale(), glm::vec3(2.0f));
}

}  // namespace
}  // namespace rp
