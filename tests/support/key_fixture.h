#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "collectibles/key_counter.h"
#include "collectibles/key_pickup_controller.h"
#include "collectibles/key_pickup_effect.h"
#include "platform/physics/trigger_relay.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/recording_audio.h"
#include "tests/support/screens_fixture.h"

namespace rp::testing {

struct KeyOptions {
  float start = 0.0f;     // the key's distanceTravelled in the scene
  float halfway = 40.0f;  // its HalfwayDistance
  bool closedTrack = false;
  float stopZoneAt = 90.0f;                // where the zone tagged "EndTrigger" sits along the track
  std::optional<int32_t> storedKeys = {};  // "Keys" before the level loads; none: absent
  std::filesystem::path saveFolder = {};   // empty: the store lives in memory only
};

// Level 1 of a game with the screens, a straight track of 100 units along z (a distance is a z
// coordinate) and a key built as the shipped levels build it: the key's object with its ride and
// its contacts, the gated collider object below it handing its contacts up, a zone tagged
// "EndTrigger" across the track, a "KPU1" tween and a counter on the in-game display. The ball
// sits at distance 0; sounds go to `sounds`.
struct KeyLevel : ScreensGame {
  explicit KeyLevel(KeyOptions options = {})
      : ScreensGame(2, LevelOptions{.closedTrack = options.closedTrack, .track = {{0, 0, 0}, {0, 0, 100}}}) {
    RecordAudio(engine, calls);
    if (!options.saveFolder.empty()) engine.SetPrefs(PreferenceStore(options.saveFolder, engine.log()));
    if (options.storedKeys) engine.prefs().SetInt("Keys", *options.storedKeys);
    EXPECT_TRUE(engine.LoadNow(1));
    {
      auto hold = engine.HoldHooks();
      BuildKey(options);
      BuildStopZone(options.stopZoneAt);
      SceneObject& counterObject = engine.CreateObject("KeyCounter", ui().InGameUI.get());
      counterLabel = &counterObject.AddComponent<TextLabel>();
      counterLabel->text = "0";
      counter = &counterObject.AddComponent<KeyCounter>();
      SceneObject& icon = engine.CreateObject("KeyIcon", ui().InGameUI.get());
      pickupTween = &icon.AddComponent<Tween>();
      pickupTween->id = "KPU1";
    }
    Frames(1);
    journal.lines.clear();
    calls.clear();
  }

  void BuildKey(const KeyOptions& options) {
    SceneObject& object = engine.CreateObject("Key");
    object.transform().SetLocalPosition({0, 0, options.start});
    key = &object.AddComponent<KeyPickupController>();
    key->trackPath = *ball().trackPath;
    key->HalfwayDistance = options.halfway;
    key->distanceTravelled = options.start;
    contacts = &object.AddComponent<KeyPickupEffect>();
    contacts->KeyPickUpEffect = effect;
    SceneObject& collider = engine.CreateObject("KeyCollider", &object);
    collider.SetActive(false);  // as in the scenes, so that no contact comes before the gate's first say
    collider.AddComponent<SphereCollider>().isTrigger = true;
    collider.AddComponent<TriggerRelay>();
    key->KeyCollider = collider;
  }

  void BuildStopZone(float distance) {
    SceneObject& zone = engine.CreateObject("KeyStopZone");
    zone.SetTag("EndTrigger");
    zone.transform().SetLocalPosition({0, 0, distance});
    auto& box = zone.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 4, 0.2f};
  }

  BallController& ball() { return game.ball(); }
  GameManager& gm() { return game.gm(); }
  SceneObject& keyCollider() { return *key->KeyCollider; }
  void StartPlay() { gm().StartGame = true; }

  // Names of the sounds started since the level was set up, in order.
  std::vector<std::string> Sounds() const {
    std::vector<std::string> names;
    for (const AudioCall& call : calls) {
      if (call.started) names.push_back(call.label);
    }
    return names;
  }

  // Copies of the effect template that still exist.
  std::vector<SceneObject*> Effects() const {
    std::vector<SceneObject*> made;
    for (const auto& o : engine.objects()) {
      if (o->name() == effect->Name()) made.push_back(o.get());
    }
    return made;
  }

  std::vector<AudioCall> calls;
  std::shared_ptr<CodeTemplate> effect = std::make_shared<CodeTemplate>("KeyPickUpEffect");
  KeyPickupController* key = nullptr;
  KeyPickupEffect* contacts = nullptr;
  KeyCounter* counter = nullptr;
  TextLabel* counterLabel = nullptr;
  Tween* pickupTween = nullptr;
};

}  // namespace rp::testing
