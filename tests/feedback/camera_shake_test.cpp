/*
 * Plays haptic patterns through a real engine and measures how far a camera carrying CameraShake
 * strays from its rest position. ShakenCamera builds the scene, and its Run steps frames and
 * returns the peak distance, which the tests hold against bounds scaled by the expected strength,
 * against zero, or against a position saved at a pause.
 */
#include "feedback/camera_shake.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace rp {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct ShakenCamera {
  ShakenCamera() {
    camera.transform().SetLocalPosition(rest);
    shake = &camera.AddComponent<CameraShake>();
    shake->duration = 0.5f;
  }
  // The largest distance from rest over `frames` frames.
  float Run(int frames) {
    float most = 0.0f;
    for (int i = 0; i < frames; ++i) {
      engine.RunFrame(kFrame);
      most = std::max(most, glm::length(camera.transform().position() - rest));
    }
    return most;
  }

  // Members initialise in this order, so the engine must stay above the camera reference made from
  // it.
  Engine engine;
  SceneObject& camera = engine.CreateObject("FollowCamera");
  glm::vec3 rest{0, 7, -8};
  CameraShake* shake;
};

TEST(CameraShake, AHeavyImpactAndADeathShakeTheCameraWhichThenComesBackToRest) {
  struct Case {
    HapticPattern pattern;
    float strength;
  };
  for (const Case& c : {Case{HapticPattern::HeavyImpact, 0.15f}, Case{HapticPattern::Failure, 0.35f}}) {
    ShakenCamera s;
    s.engine.haptics().Play(c.pattern, {});
    // Ten frames are about 0.17 s, well inside the 0.5 s duration. The 30 that follow bring the
    // total to 0.67 s, past its end.
    const float most = s.Run(10);
    EXPECT_GT(most, 0.3f * c.strength) << HapticPatternName(c.pattern);
    EXPECT_LE(most, c.strength * 1.5f) << HapticPatternName(c.pattern);
    s.Run(30);
    EXPECT_EQ(s.camera.transform().position(), s.rest) << "back where it was, with nobody else placing it";
  }
}

TEST(CameraShake, ShakesWithTheMotorSwitchedOffAndNotForLighterPatterns) {
  ShakenCamera s;
  s.engine.haptics().Play(HapticPattern::LightImpact, {});
  EXPECT_EQ(s.Run(10), 0.0f);
  s.engine.haptics().SetHapticsActive(false);
  s.engine.haptics().Play(HapticPattern::Failure, {});
  EXPECT_GT(s.Run(10), 0.05f);
}

TEST(CameraShake, StandsStillWhileTheGameIsPaused) {
  ShakenCamera s;
  s.engine.haptics().Play(HapticPattern::Failure, {});
  s.Run(5);
  s.engine.time().SetTimeScale(0.0f);
  const glm::vec3 held = s.camera.transform().position();
  s.Run(5);
  EXPECT_EQ(s.camera.transform().position(), held);
}

}  // namespace
}  // namespace rp
