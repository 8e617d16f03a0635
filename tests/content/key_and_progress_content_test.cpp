/*
 * Checks that the shipped levels hold what the key and the progress bars need, then that level 1
 * behaves accordingly when played. The first two tests load a scene through Shipped and follow the
 * references between live components, comparing places as distances along the track. The last two
 * build a Played, which does a whole headless run in its constructor and keeps the event text and
 * the final dump for the test to search.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/component_types.h"
#include "app/runner/headless_runner.h"
#include "collectibles/key_counter.h"
#include "collectibles/key_pickup_controller.h"
#include "collectibles/key_pickup_effect.h"
#include "feedback/audio_manager.h"
#include "level_end/level_slider.h"
#include "level_end/pre_game_ui_bar_particle_effects.h"
#include "platform/physics/collider.h"
#include "platform/physics/trigger_relay.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_files.h"
#include "platform/tween/tween.h"
#include "screens/ui_manager.h"
#include "tests/support/level_scripts.h"
#include "tests/support/shipped_levels.h"
#include "tests/support/shipped_scene.h"
#include "tests/support/temp_folder.h"
#include "track/ball_controller.h"

namespace rp {
namespace {

using Shipped = testing::ShippedScene;

// Climbs the parent links, starting with the object itself, so an object counts as below itself. A
// null ancestor gives false, because the loop ends before null is compared.
bool IsBelow(const SceneObject& object, const SceneObject* ancestor) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

TEST(KeyAndProgressContent, EveryLevelHasAKeyOnItsTrackAZoneThatStopsItAndTheBars) {
  // The level number doubles as the scene index: the loop runs on while "Level n" sits at index n
  // and ends at the first number for which it does not, so levels must follow one another from
  // index 1 to be checked.
  for (int level = 1; testing::ShippedSceneIndex("Level " + std::to_string(level)) == level; ++level) {
    Shipped scene(level);
    const std::string what = "level " + std::to_string(level);
    const BallController& ball = scene.Only<BallController>();
    const KeyPickupController& key = scene.Only<KeyPickupController>();
    const TrackPath& path = *ball.trackPath;
    // Compares addresses, not contents: the distances of key and zone can be set against each
    // other below only if they are measured on one TrackPath.
    ASSERT_EQ(key.trackPath.get(), &path) << what << ": the key rides the level's track";
    // A key starting at distance 10 needs a HalfwayDistance above 20.
    EXPECT_GT(key.HalfwayDistance, 2.0f * key.distanceTravelled) << what << ": it starts before its gate";
    EXPECT_LT(glm::distance(key.transform().position(), path.PositionAt(key.distanceTravelled, EndBehaviour::Stop)),
              0.01f)
        << what << ": placed where its distance says, so it does not jump when play starts";

    const SceneObject& collider = *key.KeyCollider;
    EXPECT_EQ(collider.parent(), &key.object()) << what;
    ASSERT_NE(collider.Find<SphereCollider>(), nullptr) << what;
    EXPECT_TRUE(collider.Find<SphereCollider>()->isTrigger);
    EXPECT_NE(collider.Find<TriggerRelay>(), nullptr) << what;
    const KeyPickupEffect* contacts = key.object().Find<KeyPickupEffect>();
    ASSERT_NE(contacts, nullptr) << what;
    EXPECT_TRUE(contacts->KeyPickUpEffect) << what;

    const SceneObject* zone = scene.engine.FindWithTag("EndTrigger");
    ASSERT_NE(zone, nullptr) << what;
    // Turns the zone's place into a distance along the track. Turning that distance back into a
    // point must land within 0.01 of the zone, which shows that it sits on the track and not
    // beside it.
    const float zoneAt = path.NearestDistance(zone->transform().position());
    EXPECT_GT(zoneAt, path.Length() - 5.0f) << what << ": at the end of the track";
    EXPECT_LT(glm::distance(zone->transform().position(), path.PositionAt(zoneAt, EndBehaviour::Stop)), 0.01f);

    const LevelSlider& bars = scene.Only<LevelSlider>();
    EXPECT_EQ(bars.bcs.get(), &ball) << what;
    EXPECT_EQ(bars.kpc.get(), &key) << what;
    EXPECT_GT(bars.EndDistance, key.HalfwayDistance) << what;
    EXPECT_NEAR(bars.EndDistance, zoneAt, 0.5f) << what << ": full where the key is stopped";
    EXPECT_FALSE(bars.Canvas->activeSelf()) << what << ": hidden until the ball has come 5 units";
    // Pairs a tween id with the object it must be under; null accepts the tween anywhere in the
    // scene. The cast gives the third pair the same type as the others, which the braced list
    // needs to deduce its element type.
    for (const auto& [id, below] : {std::pair{"LPB1", bars.Canvas.get()}, std::pair{"KPB1", bars.Canvas.get()},
                                    std::pair{"KPU1", static_cast<SceneObject*>(nullptr)}}) {
      int found = 0;
      for (const auto& o : scene.engine.objects()) {
        const Tween* tween = o->Find<Tween>();
        found += tween && tween->id == id && (!below || IsBelow(*o, below));
      }
      EXPECT_EQ(found, 1) << what << ": " << id;
    }
  }
}

TEST(KeyAndProgressContent, TheGameRootCountsKeysRingsTheCountdownAndHasTheKeySounds) {
  Shipped scene(1);
  const UIManager& ui = *UIManager::UIMInstance;
  int counters = 0;
  int rings = 0;
  for (const auto& o : scene.engine.objects()) {
    if (o->Find<KeyCounter>()) {
      ++counters;
      EXPECT_NE(o->Find<TextLabel>(), nullptr);
      EXPECT_TRUE(IsBelow(*o, ui.InGameUI.get()));
    }
    if (const PreGameUiBarParticleEffects* ring = o->Find<PreGameUiBarParticleEffects>()) {
      ++rings;
      EXPECT_TRUE(IsBelow(*o, ui.EndGameUI.get())) << "on the game-over screen";
      EXPECT_TRUE(ring->CircleImage && ring->CircleImage->radialFill);
      ASSERT_TRUE(ring->EffectHolder);
      EXPECT_FALSE(ring->EffectHolder->transform().children().empty()) << "something travels round the ring";
    }
  }
  EXPECT_EQ(counters, 1);
  EXPECT_EQ(rings, 1);
  const AudioManager& audio = *AudioManager::instance;
  for (const char* name : {"KeyPickUpEffect", "KeyLostSound"}) {
    const auto row =
        std::find_if(audio.sounds.begin(), audio.sounds.end(), [&](const Sound& s) { return s.name == name; });
    ASSERT_NE(row, audio.sounds.end()) << name;
    EXPECT_TRUE(row->clip && row->clip->frames() > 0) << name;  // recipes render on first play
  }
}

// Level 1 played headless from its main menu, as a player would.
struct Played {
  explicit Played(const std::string& script, int frames) {
    folder.Write("script.txt", script);
    const std::vector<std::string> args = {"--headless",
                                           "--scene",
                                           "1",
                                           "--frames",
                                           std::to_string(frames),
                                           "--userdir",
                                           (folder.path() / "user").string(),
                                           "--input",
                                           (folder.path() / "script.txt").string(),
                                           "--events",
                                           (folder.path() / "events.jsonl").string(),
                                           "--dump",
                                           (folder.path() / "dump.json").string()};
    // The views point into the strings of args, so args must stay alive and unchanged until the
    // run is over.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out, err;
    // A constructor cannot use a fatal assertion, so a failed run is only recorded here, with its
    // error text, and reading the files goes on.
    EXPECT_EQ(RunHeadless(ParseCommandLine(views).options, out, err), 0) << err.str();
    events = folder.Read("events.jsonl");
    dump = Json::parse(folder.Read("dump.json"));
  }
  // A plain text search: it relies on "name" coming straight after "kind" with no spaces between.
  // The closing quote makes the name match to its end, so asking for "Key" would not find
  // "KeyLostSound".
  bool Heard(const std::string& sound) const {
    return events.find(R"("kind":"sound","name":")" + sound + "\"") != std::string::npos;
  }

  testing::TempFolder folder;
  std::string events;
  Json dump;
};

TEST(KeyAndProgressContent, PlayingThroughLevelOneCatchesTheKey) {
  Played run(testing::WinningScript(1), 900);
  EXPECT_TRUE(run.Heard("KeyPickUpEffect"));
  EXPECT_FALSE(run.Heard("KeyLostSound"));
  EXPECT_EQ(run.dump["prefs"]["Keys"], 1);
  EXPECT_NE(run.events.find(R"("kind":"tween","id":"KPU1")"), std::string::npos);
  EXPECT_NE(run.events.find(R"("kind":"tween","id":"LPB1")"), std::string::npos);
}

TEST(KeyAndProgressContent, AKeyLeftAloneInLevelOneIsLostAtTheEnd) {
  // No touch follows the two button presses, so the ball stays at the start while the key travels
  // on by itself.
  Played run("1 press CloseButton\n2 press PlayButton\n", 2400);
  EXPECT_TRUE(run.Heard("KeyLostSound"));
  EXPECT_FALSE(run.Heard("KeyPickUpEffect"));
  // Losing the key must leave no "Keys" entry at all, not even one of zero.
  EXPECT_FALSE(run.dump["prefs"].contains("Keys"));
  EXPECT_EQ(run.events.find(R"("kind":"tween","id":"LPB1")"), std::string::npos) << "the ball never left the start";
}

}  // namespace
}  // namespace rp
