/*
 * Checks how the shipped levels end, first in the loaded scenes and then in headless runs. The
 * scene tests load levels through Shipped, follow the references from the triggers to the chest
 * and the ball, and fail on log lines that are not plain information. The run tests play a winning
 * script through ShippedRun, then compare the frames at which sounds were heard and read object
 * states out of the final dump. Expected times are counted in frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "app/component_types.h"
#include "feedback/audio_manager.h"
#include "game_state/game_manager.h"
#include "level_end/end_trigger.h"
#include "level_end/ending_chest.h"
#include "level_end/flag_up_animation.h"
#include "level_end/pre_end_trigger.h"
#include "platform/path/track_path.h"
#include "platform/physics/collider.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_files.h"
#include "platform/tween/tween.h"
#include "tests/support/code_scenes.h"
#include "tests/support/level_scripts.h"
#include "tests/support/shipped_run.h"
#include "tests/support/shipped_scene.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

std::string ContentDir() { return std::string(ROLLPATH_SOURCE_DIR) + "/content"; }

// The shipped scenes, each loaded as the first scene of a run, with the log kept.
struct Shipped : testing::ShippedScene {
  // The engine belongs to the base class, so it exists before the capture attaches to its log and
  // outlives it. No scene is loaded yet, so messages from a test's own LoadNow are caught too.
  testing::LogCapture log{engine.log()};
};

bool HasState(const Animator& animator, const std::string& name) {
  return std::any_of(animator.states.begin(), animator.states.end(),
                     [&](const AnimatorState& s) { return s.name == name; });
}

// What every level needs of its chest: hidden until the ball arrives, an animator with "OpenChest"
// and the two states named after the chest, and a pooled coin burst.
void CheckChest(const SceneObject& chest, const std::string& level) {
  EXPECT_FALSE(chest.activeSelf()) << level << ": hidden before the ball arrives";
  const Animator* animator = chest.Find<Animator>();
  // A fatal assertion returns only from this helper; the calling test goes on with the level's
  // remaining checks.
  ASSERT_NE(animator, nullptr) << level;
  EXPECT_TRUE(std::any_of(animator->parameters.begin(), animator->parameters.end(), [](const AnimatorParameter& p) {
    return p.name == "OpenChest";
  })) << level;
  // The state names are built from the object's name: a chest called "Chest" needs
  // "OpenAnimation_Chest" and "CloseAnimation_Chest", so renaming the object means renaming its
  // states.
  EXPECT_TRUE(HasState(*animator, "OpenAnimation_" + chest.name())) << level;
  EXPECT_TRUE(HasState(*animator, "CloseAnimation_" + chest.name())) << level;
  const EndingChest* ending = chest.Find<EndingChest>();
  ASSERT_NE(ending, nullptr) << level;
  ASSERT_FALSE(ending->CoinBurstEffect.IsMissing()) << level;
}

TEST(LevelEndContent, EveryLevelEndsWithItsCelebrationEndTriggerChestAndFlag) {
  // Nothing is registered here because this SceneFiles is asked only for the number of scenes and
  // their names; the levels themselves are loaded by the fixture.
  ComponentRegistry names;
  SceneFiles files(ContentDir(), names);
  int byTrigger = 0, byChest = 0;
  for (int i = 1; i < files.SceneCount(); ++i) {
    const std::string level = files.SceneName(i);
    if (level.rfind("Level", 0) != 0) continue;
    // A new engine and log for each level, so that a logged line or a leftover object cannot be
    // blamed on the wrong one.
    Shipped shipped;
    ASSERT_TRUE(shipped.engine.LoadNow(i)) << level;
    shipped.engine.RunFrame(1.0f / 60.0f);
    for (const auto& [severity, text] : shipped.log.lines) EXPECT_EQ(severity, LogLevel::Info) << level << ": " << text;

    const std::vector<PreEndTrigger*> pre = shipped.All<PreEndTrigger>();
    const std::vector<EndTrigger*> ends = shipped.All<EndTrigger>();
    const std::vector<EndTriggerS2*> ends2 = shipped.All<EndTriggerS2>();
    ASSERT_EQ(pre.size(), 1u) << level;
    // Exactly one end trigger of either kind. From here on ends.empty() therefore means that
    // ends2[0] exists, which the choices below rely on.
    ASSERT_EQ(ends.size() + ends2.size(), 1u) << level;
    byTrigger += static_cast<int>(ends.size());
    byChest += static_cast<int>(ends2.size());

    SceneObject& ball = *shipped.engine.FindWithTag("Player");
    EXPECT_EQ(pre[0]->bcs.get(), ball.Find<BallController>()) << level;
    for (const ObjectRef* effect :
         {&pre[0]->CPosL1, &pre[0]->CPosR1, &pre[0]->CPosL2, &pre[0]->CPosR2, &pre[0]->CPosL3, &pre[0]->CPosR3}) {
      ASSERT_FALSE(effect->IsMissing()) << level;
      EXPECT_FALSE((*effect)->activeSelf()) << level;
    }

    // The two trigger types are unrelated to the conditional operator, so one side is cast to
    // their common base and the result can be used alike for the tag, collider and position
    // checks.
    Component& end = ends.empty() ? static_cast<Component&>(*ends2[0]) : *ends[0];
    EXPECT_TRUE(end.object().CompareTag("EndTrigger")) << level;
    const BoxCollider* volume = end.object().Find<BoxCollider>();
    ASSERT_NE(volume, nullptr) << level;
    EXPECT_TRUE(volume->isTrigger) << level;
    const ObjectRef& chest = ends.empty() ? ends2[0]->levelTreasureChest : ends[0]->levelTreasureChest;
    ASSERT_FALSE(chest.IsMissing()) << level;
    CheckChest(*chest, level);
    if (!ends.empty()) {
      EXPECT_EQ(ends[0]->anim.get(), chest->Find<Animator>()) << level;
    }
    if (!ends2.empty()) {
      EXPECT_EQ(ends2[0]->EC.get(), chest->Find<EndingChest>()) << level;
    }
    EXPECT_EQ(shipped.All<FlagUpAnimation>().size(), 1u) << level;
    for (const char* id : {"ETC1", "ETC2"}) {
      const std::vector<Tween*> tweens = shipped.All<Tween>();
      EXPECT_TRUE(std::any_of(tweens.begin(), tweens.end(), [&](Tween* t) { return t->id == id; }))
          << level << " " << id;
    }

    // The ball, out of the finger's hands, must meet no obstacle between the two triggers.
    const TrackPath& path = *ball.Find<BallController>()->trackPath;
    // Places become distances along the ball's own track, so that before and after can be compared
    // as plain numbers. On a track 120 long, the end trigger must lie beyond 115.
    const float preAt = path.NearestDistance(pre[0]->transform().position());
    const float endAt = path.NearestDistance(end.transform().position());
    EXPECT_LT(preAt, endAt) << level;
    EXPECT_GT(endAt, path.Length() - 5.0f) << level << ": the ball stops just past it";
    for (const auto& object : shipped.engine.objects()) {
      if (!object->CompareTag("Obstacle")) continue;
      EXPECT_LT(path.NearestDistance(object->transform().position()), preAt) << level << ": " << object->Path();
    }
  }
  // Both totals must be above zero, otherwise one of the two branches in the loop would have gone
  // unchecked.
  EXPECT_GT(byTrigger, 0) << "some levels end with EndTrigger";
  EXPECT_GT(byChest, 0) << "some with EndTriggerS2 and EndingChest";
}

TEST(LevelEndContent, TheSoundsOfTheEndingAreInTheSoundTable) {
  Shipped shipped;
  ASSERT_TRUE(shipped.engine.LoadNow(1));
  const AudioManager& audio = *AudioManager::instance;
  for (const char* name : {"Victory", "Pop"}) {
    const auto row =
        std::find_if(audio.sounds.begin(), audio.sounds.end(), [&](const Sound& s) { return s.name == name; });
    ASSERT_NE(row, audio.sounds.end()) << name;
    ASSERT_NE(row->clip, nullptr) << name;
    EXPECT_GT(row->clip->frames(), 0u) << name;  // recipes render on first play
  }
}

TEST(LevelEndContent, TheEndSwitchesTheGameRootOffWhetherReachedFromTheLastLevelOrOpenedFirst) {
  for (const bool fromTheLastLevel : {true, false}) {
    Shipped shipped;
    const SceneSource& scenes = *shipped.engine.sceneSource();
    int theEnd = 0;
    while (theEnd < scenes.SceneCount() && scenes.SceneName(theEnd) != "The End") ++theEnd;
    ASSERT_LT(theEnd, scenes.SceneCount());
    // The scene just before is also the starting point of the first case below, so it has to be a
    // level.
    ASSERT_EQ(scenes.SceneName(theEnd - 1).rfind("Level ", 0), 0u) << "the last level comes just before The End";
    if (fromTheLastLevel) {
      ASSERT_TRUE(shipped.engine.LoadNow(theEnd - 1));
      shipped.engine.RunFrame(1.0f / 60.0f);
      // The first case changes scene from a running level and gives the request a frame to be
      // carried out; the second loads The End into an engine that has held no scene.
      shipped.engine.RequestLoad(theEnd);
      shipped.engine.RunFrame(1.0f / 60.0f);
    } else {
      ASSERT_TRUE(shipped.engine.LoadNow(theEnd));
    }
    for (int frame = 0; frame < 3; ++frame) shipped.engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(shipped.engine.activeScene().index, theEnd);
    for (const auto& [severity, text] : shipped.log.lines) EXPECT_EQ(severity, LogLevel::Info) << text;
    // The manager must still exist and merely be switched off: a destroyed one would fail here,
    // before the next check reads through the reference.
    ASSERT_FALSE(GameManager::GameManagerInstance.IsMissing()) << "from the last level: " << fromTheLastLevel;
    EXPECT_FALSE(GameManager::GameManagerInstance->object().activeSelf())
        << "from the last level: " << fromTheLastLevel;
  }
}

// A shipped level played headless as a player would: close the calendar, press play, hold the
// finger.
const Json& Object(const Json& dump, const std::string& path) {
  // The result refers into the dump, so the dump must outlive it. A missing path throws, which
  // ends the test with the path named instead of reading through null.
  if (const Json* found = testing::DumpedObject(dump, path)) return *found;
  throw std::runtime_error("no " + path + " in the dump");
}

bool CompleteScreenShown(const Json& dump) { return Object(dump, "GameRoot/UI/CompleteLevelUI")["active"].get<bool>(); }

glm::vec3 Vec3(const Json& value) { return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()}; }

// The pre-end trigger pops its three pairs 0.35 s apart, the end trigger plays "Victory", and the
// level-complete screen is up 3.2 s (192 frames) later, not before.
TEST(LevelEndContent, LevelOneRollsIntoItsChestAndTheLevelCompleteScreenFollows) {
  testing::ShippedRun run;
  run.Play(testing::WinningScript(1), 1400);
  const std::string events = run.EventText();
  const std::vector<long> pops = run.SoundFrames("Pop");
  const std::vector<long> victory = run.SoundFrames("Victory");
  ASSERT_EQ(pops.size(), 3u);
  // 0.35 s at 60 frames a second is 21 frames.
  EXPECT_EQ(pops[1] - pops[0], 21);
  EXPECT_EQ(pops[2] - pops[1], 21);
  ASSERT_EQ(victory.size(), 1u);
  EXPECT_GT(victory[0], pops[2]);
  EXPECT_NE(events.find("\"pattern\":\"Success\""), std::string::npos);
  EXPECT_EQ(events.find("\"level\":\"error\""), std::string::npos);

  // Plays the same script again from the start, only for fewer frames, since the dump shows the
  // state at the end of a run. This relies on "Victory" falling on the same frame each time. With
  // 192 frames expected, 190 stops two short and 194 goes two past.
  EXPECT_FALSE(CompleteScreenShown(run.Play(testing::WinningScript(1), victory[0] + 190))) << "not before 3.2 s";
  EXPECT_TRUE(CompleteScreenShown(run.Play(testing::WinningScript(1), victory[0] + 194)));
}

// Played long after its level-complete screen is up, the ball of every level has celebrated once and
// rests on the last point of its track, beside the open chest: it does not ride on for another lap.
TEST(LevelEndContent, EveryLevelEndsOnceWithTheBallRestingAtItsChest) {
  for (int scene = 1; scene <= 5; ++scene) {
    testing::ShippedRun run;
    // The scene number picks both the script and the level to play. The run lasts 3000 frames so
    // that a second lap would have time to show up as extra "Pop" or "Victory" sounds.
    const Json dump = run.Play(testing::WinningScript(scene), 3000, std::to_string(scene));
    EXPECT_EQ(run.SoundFrames("Pop").size(), 3u) << "level " << scene;
    EXPECT_EQ(run.SoundFrames("Victory").size(), 1u) << "level " << scene;
    EXPECT_EQ(run.EventText().find("\"level\":\"error\""), std::string::npos) << "level " << scene;
    EXPECT_TRUE(CompleteScreenShown(dump)) << "level " << scene;
    const glm::vec3 ball = Vec3(Object(dump, "Ball")["position"]);
    const Json& components = Object(dump, "Track")["components"];
    const auto path =
        std::find_if(components.begin(), components.end(), [](const Json& c) { return c["type"] == "TrackPath"; });
    ASSERT_NE(path, components.end()) << "level " << scene;
    const Json& track = (*path)["fields"];
    // Only on an open track is the last point a separate end; on a closed one the ball would be
    // led back round to the start.
    EXPECT_FALSE(track["closed"].get<bool>()) << "level " << scene;
    EXPECT_LT(glm::distance(ball, Vec3(track["points"].back())), 0.01f) << "level " << scene;
    const Json& chest = Object(dump, "LevelEnd/End/Chest");
    EXPECT_TRUE(chest["active"].get<bool>()) << "level " << scene;
    // The chest stands beside the track, so it gets a looser limit than the 0.01 allowed between
    // the ball and the last point.
    EXPECT_LT(glm::distance(ball, Vec3(chest["position"])), 2.0f) << "level " << scene;
  }
}

}  // namespace
}  // namespace rp
