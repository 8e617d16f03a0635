/*
 * Runs the invincibility meter in a real level: checkpoints fill it, time drains it, and reaching
 * the threshold turns on a timed invincibility with its own bar. Meter loads the level and runs
 * one frame, and tests then change VisitPickUp between frames and read the flag, the bars and the
 * HUD objects afterwards. The expected numbers rest on a drain of one physics step, 0.02, per
 * frame.
 */
#include "game_state/invincibility_meter.h"

#include <gtest/gtest.h>

#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::Game;

// A level at its first frames; checkpoints are stood in for by adding to the fill between frames.
struct Meter : Game {
  Meter() : Game(1) {
    // EXPECT is used because googletest's ASSERT macros do not compile in a constructor.
    EXPECT_TRUE(engine.LoadNow(1));
    Frames(1);
  }
  CheckpointInvincibility& flag() { return *gm().cpi; }
  void Checkpoint() { gm().VisitPickUp += 5.0f; }
};

// Counts how often its object wakes it.
struct EnableCounter : Component {
  explicit EnableCounter(int& count) : count_(count) {}
  void OnEnabled() override { ++count_; }
  int& count_;
};

TEST(InvincibilityMeter, AnEmptyMeterLeavesItsHiddenBarAsleepAndAFilledOneWakesItOnce) {
  Meter m;
  int enables = 0;
  // The bar is already hidden here, so adding the counter does not wake it and the count stays 0.
  m.gm().NotInvincibilityHUD->AddComponent<EnableCounter>(enables);
  m.Frames(10);
  EXPECT_EQ(enables, 0) << "hidden all along";
  m.Checkpoint();
  m.Frames(10);
  EXPECT_EQ(enables, 1) << "shown at the checkpoint and kept";
  EXPECT_TRUE(m.gm().NotInvincibilityHUD->activeSelf());
}

TEST(InvincibilityMeter, ASecondCheckpointFillsTheMeterOnlyIfItComesSoonEnough) {
  struct Case {
    int framesBetween;
    bool invincible;
  };
  // The first 5 points lose 0.02 per frame. After 90 frames 3.2 are left, and 5 more make 8.2,
  // past the threshold of 8. After 120 frames 2.6 are left, and 7.6 falls short.
  for (const Case c : {Case{90, true}, Case{120, false}}) {
    Meter m;
    m.Checkpoint();
    m.Frames(c.framesBetween);
    m.Checkpoint();
    m.Frames(1);
    EXPECT_EQ(m.flag().isInvincible, c.invincible) << c.framesBetween << " frames apart";
  }
}

TEST(InvincibilityMeter, FillingClampsToTheThresholdAndSetsTheFlagInTheSameFrame) {
  Meter m;
  std::vector<testing::AudioCall> sounds;
  testing::RecordAudio(m.engine, sounds);
  m.gm().VisitPickUp = 10.0f;
  m.Frames(1);
  EXPECT_TRUE(m.flag().isInvincible);
  EXPECT_EQ(m.gm().VisitPickUp, 8.0f);
  EXPECT_EQ(m.gm().InvincibilityTimeElapsed, 5.0f) << "the invincibility bar starts full";
  // Ten more frames would reveal a sound started again while the flag stays set.
  m.Frames(10);
  ASSERT_EQ(sounds.size(), 1u) << "played once, when the meter filled";
  EXPECT_EQ(sounds[0].label, "InvincibilitySFX");
}

TEST(InvincibilityMeter, InvincibilityLastsItsDurationInStepLengthsPerFrameAndThenEverythingHides) {
  Meter m;
  m.gm().VisitPickUp = 10.0f;
  m.Frames(1);
  ASSERT_TRUE(m.flag().isInvincible);
  int frames = 0;
  // The limit of 300 ends the loop if the flag is never cleared.
  while (m.flag().isInvincible && frames < 300) {
    if (frames == 100) m.Checkpoint();  // the contact rules add nothing while invincible; the meter clears it anyway
    m.Frames(1);
    ++frames;
    // The frame that ends invincibility also hides its bar, so the checks below do not hold for
    // it.
    if (!m.flag().isInvincible) break;
    EXPECT_EQ(m.gm().VisitPickUp, 0.0f);
    EXPECT_TRUE(m.gm().InvincibilityHUD->activeSelf());
    EXPECT_FALSE(m.gm().NotInvincibilityHUD->activeSelf());
  }
  // 5 s at 0.02 per frame is 250 frames; the float sum may need one more to reach 0.
  EXPECT_GE(frames, 250);
  EXPECT_LE(frames, 251);
  EXPECT_FALSE(m.gm().InvincibilityHUD->activeSelf());
  EXPECT_FALSE(m.gm().NotInvincibilityHUD->activeSelf());
}

TEST(InvincibilityMeter, BarsShowTheValuesFromBeforeTheStepAndFollowTheStepLength) {
  Meter m;
  m.gm().VisitPickUp = 5.0f;
  m.Frames(1);
  // The slider was set from 5.0 before the frame's 0.02 came off the field.
  EXPECT_EQ(m.gm().NotInvincibilityslider->value(), 5.0f) << "one frame behind";
  EXPECT_NEAR(m.gm().VisitPickUp, 4.98f, 1e-5);
  EXPECT_TRUE(m.gm().NotInvincibilityHUD->activeSelf());
  m.engine.time().SetPhysicsStep(0.01f);  // a slow-motion zone halving the step
  m.Frames(100);
  // 100 frames at 0.01 take off 1.0. At the old step the meter would be down to 2.98.
  EXPECT_NEAR(m.gm().VisitPickUp, 3.98f, 1e-3);
}

TEST(InvincibilityMeter, ALevelStartsIdleAndAMissingBallSkipsTheMeter) {
  Meter m;
  m.gm().VisitPickUp = 6.0f;
  m.Load(1);
  EXPECT_EQ(m.gm().VisitPickUp, 0.0f);
  Game noBall(1, testing::LevelOptions{.withBall = false});
  ASSERT_TRUE(noBall.engine.LoadNow(1));
  noBall.gm().VisitPickUp = 6.0f;
  noBall.Frames(10);
  // With a ball, ten frames would have drained this to 5.8.
  EXPECT_EQ(noBall.gm().VisitPickUp, 6.0f);
}

}  // namespace
}  // namespace rp
