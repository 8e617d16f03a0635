/*
 * Drives an animator through a small chest scene and checks its state and the lid's pose after a
 * counted number of frames. A state is entered through a bool parameter or by name, and both ways
 * lead into the same timed glide. Frames have a fixed length, so the expected angles follow from
 * the frame count, the 0.5 s glide and the time scale. The last two tests use names that do not
 * exist and expect a logged error and an unmoved part.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "tests/support/code_scenes.h"

namespace rp {
namespace {

using testing::LogCapture;

constexpr float kFrame = 1.0f / 60.0f;
const glm::quat kShut(1.0f, 0.0f, 0.0f, 0.0f);
const glm::quat kOpen = glm::angleAxis(glm::radians(-100.0f), glm::vec3(1, 0, 0));

// A chest whose lid swings on a hinge: "Open" is entered by "OpenChest" going true, "Shut" by it
// going false, and both can be played by name.
struct Chest {
  Chest() {
    // The hold lasts until the constructor returns, so parameters, states and entry state are all
    // filled in under it.
    auto hold = engine.HoldHooks();
    SceneObject& chest = engine.CreateObject("Chest");
    lid = &engine.CreateObject("Lid", &chest);
    animator = &chest.AddComponent<Animator>();
    animator->parameters.push_back({"OpenChest", false});
    AnimatorState open;
    open.name = "Open";
    open.part = *lid;
    open.rotation = kOpen;
    open.position = {0, 0.1f, 0};
    open.seconds = 0.5f;
    open.enterWhen = "OpenChest";
    // The copy gives both states the same part, duration and parameter; name, pose and the value
    // that enters them differ.
    AnimatorState shut = open;
    shut.name = "Shut";
    shut.rotation = kShut;
    shut.position = {0, 0, 0};
    shut.enterWhenValue = false;
    animator->states = {open, shut};
    animator->entryState = "Shut";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  // The angle has no sign: the open pose of -100 degrees about x reads as 100.
  float LidAngle() const { return glm::degrees(glm::angle(lid->transform().localRotation())); }

  Engine engine;
  SceneObject* lid;
  Animator* animator;
};

TEST(Animator, ABoolParameterEntersItsStateAndThePartGlidesThereInGameTime) {
  Chest chest;
  chest.Frames(1);
  EXPECT_EQ(chest.animator->currentState, "Shut");
  EXPECT_NEAR(chest.LidAngle(), 0.0f, 1e-3f);
  chest.animator->SetBool("OpenChest", true);
  EXPECT_TRUE(chest.animator->GetBool("OpenChest"));
  EXPECT_EQ(chest.animator->currentState, "Open");
  // 15 frames of 1/60 s are 0.25 s of the 0.5 s glide, so half of 100 degrees.
  chest.Frames(15);
  EXPECT_NEAR(chest.LidAngle(), 50.0f, 1.0f) << "half way after a quarter second";
  chest.engine.time().SetTimeScale(0.0f);
  chest.Frames(60);
  EXPECT_NEAR(chest.LidAngle(), 50.0f, 1.0f) << "a paused game holds it";
  chest.engine.time().SetTimeScale(1.0f);
  // With the 15 before the pause this makes 31 frames, one more than the glide's 30, so rounding
  // in the summed steps cannot leave it short.
  chest.Frames(16);
  EXPECT_NEAR(chest.LidAngle(), 100.0f, 1e-2f);
  EXPECT_NEAR(chest.lid->transform().localPosition().y, 0.1f, 1e-5f);
  chest.animator->SetBool("OpenChest", true);
  EXPECT_EQ(chest.animator->currentState, "Open") << "setting the same value again changes nothing";
  chest.animator->SetBool("OpenChest", false);
  chest.Frames(31);
  EXPECT_EQ(chest.animator->currentState, "Shut");
  EXPECT_NEAR(chest.LidAngle(), 0.0f, 1e-2f);
}

TEST(Animator, PlayingAStateByNameGlidesFromWhereThePartIs) {
  Chest chest;
  chest.Frames(1);
  chest.animator->Play("Open");
  chest.Frames(15);
  chest.animator->Play("Shut");
  EXPECT_NEAR(chest.LidAngle(), 50.0f, 1.0f) << "no jump when a glide is cut short";
  chest.Frames(30);
  EXPECT_NEAR(chest.LidAngle(), 0.0f, 1e-2f);
  EXPECT_FALSE(chest.animator->GetBool("OpenChest")) << "playing by name leaves the parameters alone";
}

TEST(Animator, UnknownNamesAreReportedAndChangeNothing) {
  struct Case {
    void (*act)(Animator&);
    const char* error;
  };
  const Case cases[] = {
      {[](Animator& a) { a.SetBool("Open", true); }, "Chest: Animator.parameters has no \"Open\""},
      {[](Animator& a) { a.Play("OpenAnimation_Chest"); }, "Chest: Animator.states has no \"OpenAnimation_Chest\""},
  };
  for (const Case& c : cases) {
    Chest chest;
    LogCapture log(chest.engine.log());
    chest.Frames(1);
    c.act(*chest.animator);
    // 30 frames are a full glide, so a state entered by mistake would show as a lid at 100
    // degrees.
    chest.Frames(30);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.error;
    EXPECT_EQ(chest.animator->currentState, "Shut");
    EXPECT_NEAR(chest.LidAngle(), 0.0f, 1e-3f);
  }
}

TEST(Animator, AnUnknownEntryStateIsReportedAndNothingMoves) {
  Engine engine;
  // Capturing starts before the object exists, so a report made as early as the end of the hold is
  // caught too.
  LogCapture log(engine.log());
  {
    auto hold = engine.HoldHooks();
    auto& animator = engine.CreateObject("Flag").AddComponent<Animator>();
    animator.entryState = "Up";
  }
  engine.RunFrame(kFrame);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Flag: Animator.entryState has no \"Up\""));
  EXPECT_EQ(engine.FindByPath("Flag")->transform().localPosition(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace rp
