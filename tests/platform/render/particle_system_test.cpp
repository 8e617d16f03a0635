/*
 * Drives a ParticleSystem with fixed frames and checks when it starts, runs out, loops and stops.
 * Effect holds an engine with one hidden object, so nothing plays until a test makes the object
 * active; while it plays, each RunFrame uses up game time, which a time scale of zero holds still.
 */
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace rp {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Effect {
  Effect(bool playOnShow, bool looping) {
    SceneObject& object = engine.CreateObject("Effect");
    // Hidden before the system is added, so playOnShow and the other settings are in place by the
    // time the object is shown.
    object.SetActive(false);
    system = &object.AddComponent<ParticleSystem>();
    system->duration = 1.0f;
    system->playOnShow = playOnShow;
    system->looping = looping;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  Engine engine;
  ParticleSystem* system;
};

TEST(ParticleSystem, PlaysEachTimeItIsShownForItsDurationOfGameTime) {
  Effect effect(true, false);
  EXPECT_FALSE(effect.system->isPlaying()) << "hidden objects do not play";
  effect.system->object().SetActive(true);
  EXPECT_TRUE(effect.system->isPlaying());
  effect.Frames(30);
  EXPECT_NEAR(effect.system->timeLeft(), 0.5f, 1e-4f);
  effect.engine.time().SetTimeScale(0.0f);
  effect.Frames(60);
  EXPECT_NEAR(effect.system->timeLeft(), 0.5f, 1e-4f) << "a paused game holds it";
  effect.engine.time().SetTimeScale(1.0f);
  // One frame more than the 30 that remain, so rounding in the summed frame times cannot leave a
  // sliver of playing time.
  effect.Frames(31);
  EXPECT_FALSE(effect.system->isPlaying());
  EXPECT_EQ(effect.system->timeLeft(), 0.0f);

  effect.system->object().SetActive(false);
  effect.system->object().SetActive(true);
  EXPECT_NEAR(effect.system->timeLeft(), 1.0f, 1e-4f) << "shown again, it starts over";
  effect.system->object().SetActive(false);
  EXPECT_FALSE(effect.system->isPlaying()) << "hiding stops it";
}

TEST(ParticleSystem, LoopingKeepsPlayingAndOnlyPlayOnShowStartsByItself) {
  Effect looping(true, true);
  looping.system->object().SetActive(true);
  // 75 frames of 1/60 s are 1.25 s: one full round of 1 s, then 0.25 s of the next.
  looping.Frames(75);
  EXPECT_TRUE(looping.system->isPlaying());
  EXPECT_NEAR(looping.system->timeLeft(), 0.75f, 1e-3f) << "a quarter into its second round";

  Effect manual(false, false);
  manual.system->object().SetActive(true);
  EXPECT_FALSE(manual.system->isPlaying());
  manual.system->Play();
  EXPECT_TRUE(manual.system->isPlaying());
  manual.system->Stop();
  EXPECT_FALSE(manual.system->isPlaying());
}

}  // namespace
}  // namespace rp
