/*
 * Feeds the travelled distances of the ball and the key to two progress bars and reveals their
 * panel once the ball is under way. OnFirstFrame gives both bars the range 0 to EndDistance, so
 * OnFrame can pass distances on unscaled. The ball's controller gates everything: without it
 * neither bar moves, whereas other missing references only drop their own part.
 */
#include "level_end/level_slider.h"

#include "collectibles/key_pickup_controller.h"
#include "track/ball_controller.h"

namespace rp {
namespace {

constexpr float kShownFrom = 5.0f;     // ball distance at which the panel appears
constexpr float kKeyBarMargin = 5.0f;  // the key's bar goes this far before EndDistance

}  // namespace

void LevelSlider::OnFirstFrame() {
  ReportBadSetUp();
  if (SceneObject* panel = Canvas.get()) panel->SetActive(false);
  // With EndDistance at 200, a distance of 50 fills a quarter of the bar.
  for (Slider* bar : {LevelSliderBar.get(), KeySliderBar.get()}) {
    if (!bar) continue;
    bar->SetMinValue(0.0f);
    bar->SetMaxValue(EndDistance);
  }
}

// Said once here rather than every frame; what is missing is then left out each frame.
void LevelSlider::ReportBadSetUp() {
  const std::string where = "LevelSlider.";
  if (EndDistance <= 0.0f) LogError(where + "EndDistance is " + DumpFloat(EndDistance).dump() + " (expected above 0)");
  const std::pair<bool, const char*> references[] = {{LevelSliderBar.IsMissing(), "LevelSliderBar"},
                                                     {bcs.IsMissing(), "bcs"},
                                                     {KeySliderBar.IsMissing(), "KeySliderBar"},
                                                     {kpc.IsMissing(), "kpc"},
                                                     {Canvas.IsMissing(), "Canvas"}};
  // Goes through the whole list without stopping, so one run reports every missing reference.
  for (const auto& [missing, field] : references) {
    if (missing) LogError(where + field + " is missing");
  }
}

void LevelSlider::OnFrame() {
  const BallController* ball = bcs.get();
  if (!ball) return;
  // At 4.9 the panel is still hidden, at 5.0 it appears. Nothing here hides it again, so it stays
  // up even if the distance later falls below 5.
  if (ball->distanceTravelled >= kShownFrom) {
    // Every frame: a tween that is running or done stays as it is.
    if (!tweens_) tweens_ = &engine().Service<TweenSystem>();
    TweenSystem& tweens = *tweens_;
    tweens.Play(levelBarIn_);
    if (SceneObject* panel = Canvas.get(); panel && !panel->activeSelf()) panel->SetActive(true);
    tweens.Play(keyBarIn_);
  }
  // Set even while the panel is hidden, so the bar already stands at the right distance when it
  // appears.
  if (Slider* bar = LevelSliderBar.get()) bar->SetValue(ball->distanceTravelled);
  ShowKeyProgress();
}

void LevelSlider::ShowKeyProgress() {
  const KeyPickupController* key = kpc.get();
  Slider* bar = KeySliderBar.get();
  if (!key || !bar) return;
  bar->SetValue(key->distanceTravelled);
  SceneObject& holder = bar->object();
  // Switches off the bar's own object, not the panel: with EndDistance at 100 the key's bar goes
  // at 95. The activeSelf test keeps this from repeating every frame.
  if (key->distanceTravelled >= EndDistance - kKeyBarMargin && holder.activeSelf()) holder.SetActive(false);
}

void LevelSlider::Describe(Describer<LevelSlider>& d) {
  d.Doc("The ball's and the key's progress bars from 0 to EndDistance; shown once the ball has travelled 5 units.")
      .Field("LevelSliderBar", &LevelSlider::LevelSliderBar, "the ball's bar")
      .Field("bcs", &LevelSlider::bcs, "the ball's controller, whose distanceTravelled the bar shows")
      .Field("KeySliderBar", &LevelSlider::KeySliderBar,
             "the key's bar; hidden for good once the key is within 5 of EndDistance")
      .Field("kpc", &LevelSlider::kpc, "the key's controller, whose distanceTravelled the key's bar shows")
      .Field("Canvas", &LevelSlider::Canvas, "the panel holding both bars; hidden until the ball has travelled 5 units")
      .Field("EndDistance", &LevelSlider::EndDistance, "track distance at which a bar is full");
}

}  // namespace rp
