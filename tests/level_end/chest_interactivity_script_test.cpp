/*
 * Clicks on a chest in a real scene and checks when ChestInteractivityScript flips it, plays its
 * sound and changes its animation. ClickableChest builds the camera, the chest and its parts, then
 * sends pointer and button input through the engine and runs frames so that the script sees it.
 * Audio calls are recorded in a list that Sounds counts. The last test builds its own chest to
 * leave out one component at a time.
 */
#include "level_end/chest_interactivity_script.h"

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/reference_screen.h"

#include "tests/support/code_scenes.h"
#include "tests/support/recording_audio.h"

namespace rp {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The chest stands straight ahead of the camera, so it appears in the middle of the screen.
const glm::vec2 kOnChest = kReferenceScreen * 0.5f;
const glm::vec2 kBesideChest{60, 200};

// A chest 6 units in front of the main camera, with a collider to click, its animator (both
// state names for this chest) and its sound.
struct ClickableChest {
  ClickableChest(bool useAnimations, bool useSoundEffects) {
    testing::RecordAudio(engine, calls);
    // The hold lasts until the constructor returns, so it covers the whole build, down to the
    // script's flags set at the end.
    auto hold = engine.HoldHooks();
    SceneObject& view = engine.CreateObject("Main Camera");
    view.SetTag("MainCamera");
    view.AddComponent<Camera>();
    SceneObject& chest = engine.CreateObject("Chest_Gold");
    chest.transform().SetLocalPosition({0, 0, 6});
    chest.AddComponent<BoxCollider>();
    auto& animator = chest.AddComponent<Animator>();
    SceneObject& lid = engine.CreateObject("Lid", &chest);
    // The state names end in the chest object's own name, so renaming the object above means
    // renaming these too.
    for (const char* name : {"OpenAnimation_Chest_Gold", "CloseAnimation_Chest_Gold"}) {
      AnimatorState state;
      state.name = name;
      state.part = lid;
      animator.states.push_back(state);
    }
    auto& sound = chest.AddComponent<AudioSource>();
    sound.label = "chest";
    sound.clip = testing::ConstantClip(100);
    script = &chest.AddComponent<ChestInteractivityScript>();
    script->UseAnimations = useAnimations;
    script->UseSoundEffects = useSoundEffects;
    script->isClosed = false;  // the first frame shuts it
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  // Presses and releases `button` with the pointer at `at`, one frame each.
  void Click(glm::vec2 at, int button = 0) {
    engine.input().SetPointerPosition(at);
    engine.input().SetMouseButton(button, true);
    Frames(1);
    engine.input().SetMouseButton(button, false);
    Frames(1);
  }
  int Sounds() const {
    // The list may also hold calls that started nothing, so just the started ones count as sounds.
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [](const testing::AudioCall& c) { return c.started; }));
  }
  const std::string& State() const { return script->anim->currentState; }

  // Declared above the engine so that it is destroyed after it: the engine's audio records into
  // this list.
  std::vector<testing::AudioCall> calls;
  Engine engine;
  ChestInteractivityScript* script;
};

TEST(ChestInteractivityScript, AClickOnTheChestFlipsItAndTheTwoFlagsGateSoundAndAnimation) {
  struct Case {
    bool useAnimations, useSoundEffects;
    int sounds;
    const char* stateAfterFirst;
    const char* stateAfterSecond;
  };
  // The rows show how the two flags combine: the sound follows UseAnimations alone, while the
  // animation state changes only when both flags are on. The chest flips in all four rows.
  const Case cases[] = {
      {true, true, 2, "OpenAnimation_Chest_Gold", "CloseAnimation_Chest_Gold"},
      {true, false, 2, "", ""},
      {false, true, 0, "", ""},
      {false, false, 0, "", ""},
  };
  for (const Case& c : cases) {
    ClickableChest chest(c.useAnimations, c.useSoundEffects);
    chest.Frames(1);
    const std::string what = std::string("UseAnimations ") + (c.useAnimations ? "on" : "off") + ", UseSoundEffects " +
                             (c.useSoundEffects ? "on" : "off");
    EXPECT_TRUE(chest.script->isClosed) << what;
    chest.Click(kOnChest);
    EXPECT_FALSE(chest.script->isClosed) << what;
    EXPECT_EQ(chest.State(), c.stateAfterFirst) << what;
    // 80 frames are 1.33 s, longer than the 1.25 s cool-down, so the next click counts.
    chest.Frames(80);
    chest.Click(kOnChest, 1);
    EXPECT_TRUE(chest.script->isClosed) << what << ": the right button works too";
    EXPECT_EQ(chest.State(), c.stateAfterSecond) << what;
    EXPECT_EQ(chest.Sounds(), c.sounds) << what;
  }
}

TEST(ChestInteractivityScript, ClicksWithinTheCoolDownBesideTheChestOrWithAHeldButtonAreIgnored) {
  ClickableChest chest(true, true);
  chest.Frames(1);
  chest.Click(kOnChest);
  ASSERT_FALSE(chest.script->isClosed);
  // The press frame sets the counter to 1.25 and the release frame takes the first 1/60 off it.
  EXPECT_NEAR(chest.script->AnimationCounter, 1.25f - kFrame, 1e-4f);
  // After these frames about 0.23 s of the cool-down is left, so the second click comes too early.
  chest.Frames(60);
  chest.Click(kOnChest);
  EXPECT_FALSE(chest.script->isClosed) << "a second click 1.03 s later is ignored";
  EXPECT_EQ(chest.Sounds(), 1);

  // This outlasts the rest of the cool-down, so the clicks below can be refused only for where or
  // how they are made.
  chest.Frames(60);
  chest.engine.input().SetPointerPosition(kBesideChest);
  chest.Click(kBesideChest);
  EXPECT_FALSE(chest.script->isClosed) << "a click beside the chest";
  chest.engine.input().SetPointerPosition(kBesideChest);
  // The press happens beside the chest and the button stays down while the pointer moves. A script
  // that looked at the button's state and not at the moment of the press would flip the chest
  // here.
  chest.engine.input().SetMouseButton(0, true);
  chest.Frames(2);
  chest.engine.input().SetPointerPosition(kOnChest);
  chest.Frames(2);
  EXPECT_FALSE(chest.script->isClosed) << "a held button moved onto the chest is no click";
  chest.engine.input().SetMouseButton(0, false);
  chest.Frames(1);
  chest.Click(kOnChest);
  EXPECT_TRUE(chest.script->isClosed);
  EXPECT_EQ(chest.Sounds(), 2);
  chest.Frames(600);
  // The counter is not stopped at 0: 600 frames take 10 s off 1.25, which leaves about -8.77.
  EXPECT_LT(chest.script->AnimationCounter, -8.0f) << "the cool-down keeps falling";
}

TEST(ChestInteractivityScript, AChestWithoutItsSoundOrAnimatorIsReportedAndStillFlips) {
  for (const char* missing : {"source", "anim"}) {
    Engine engine;
    testing::LogCapture log(engine.log());
    {
      auto hold = engine.HoldHooks();
      SceneObject& view = engine.CreateObject("Main Camera");
      view.SetTag("MainCamera");
      view.AddComponent<Camera>();
      SceneObject& chest = engine.CreateObject("Chest");
      chest.transform().SetLocalPosition({0, 0, 6});
      chest.AddComponent<BoxCollider>();
      // Each pass leaves out exactly one of the two components, so the error can be tied to the
      // field it names.
      if (std::string(missing) != "anim") chest.AddComponent<Animator>();
      if (std::string(missing) != "source") chest.AddComponent<AudioSource>();
      auto& script = chest.AddComponent<ChestInteractivityScript>();
      script.UseAnimations = true;
      script.UseSoundEffects = true;
    }
    engine.RunFrame(kFrame);
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Chest: ChestInteractivityScript.") + missing + ": no "))
        << missing;
    engine.input().SetPointerPosition(kOnChest);
    engine.input().SetMouseButton(0, true);
    engine.RunFrame(kFrame);
    EXPECT_FALSE(engine.FindByPath("Chest")->Find<ChestInteractivityScript>()->isClosed) << missing;
    // Counts the log lines that name the script. A second one would mean that the click reported
    // the gap again.
    EXPECT_EQ(
        std::count_if(log.lines.begin(), log.lines.end(),
                      [](const auto& l) { return l.second.find("ChestInteractivityScript") != std::string::npos; }),
        1)
        << missing << ": reported once; the click goes through without it";
  }
}

}  // namespace
}  // namespace rp
