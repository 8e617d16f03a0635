#pragma once

#include <memory>
#include <vector>

#include "collectibles/coin_image_to_ui.h"
#include "collectibles/collection_effect.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/contacts_fixture.h"

namespace rp::testing {

// Where the shipped in-game display has its coin counter, in screen pixels.
inline constexpr glm::vec3 kCounterAnchor{600.0f, 60.0f, 0.0f};
inline constexpr glm::vec3 kRewardSpawn{360.0f, 600.0f, 0.0f};
inline constexpr const char* kBuiltAwardText = "Coins x100";

// A coin image that flies itself to the counter in exactly `seconds`.
inline std::shared_ptr<BuiltTemplate> FlyingCoinImage(float seconds, const char* name = "FlyingCoinImage") {
  return std::make_shared<BuiltTemplate>(name, [seconds](SceneObject& image) {
    auto& flight = image.AddComponent<CoinImageToUI>();
    flight.minAnimDuration = seconds;
    flight.maxAnimDuration = seconds;
  });
}

// The level-complete panel with the collection as the shipped screens lay it out: the effect on
// the panel, the burst's centre and the award text below it; the counter anchor in place.
inline void AddCollection(SceneObject& root, TemplateRef image) {
  Engine& engine = root.engine();
  UIManager& ui = *root.Find<UIManager>();
  ui.CoinCounterPosition->transform().SetPosition(kCounterAnchor);
  SceneObject& panel = *ui.completeLevelUI;
  auto& collection = panel.AddComponent<CollectionEffect>();
  collection.animatedCoinTemplate = std::move(image);
  SceneObject& spawn = engine.CreateObject("RewardSpawn", &panel);
  spawn.transform().SetPosition(kRewardSpawn);
  collection.SpawnLocation = spawn;
  auto& award = engine.CreateObject("Award", &panel).AddComponent<TextLabel>();
  award.text = kBuiltAwardText;
  collection.CoinsAwardText = award;
}

// A game of `levels` levels whose screens carry the collection, spawning `image`.
struct CollectionGame : ScreensGame {
  explicit CollectionGame(TemplateRef image, int levels = 3)
      : ScreensGame(levels, LevelOptions{.extendRoot = [image](SceneObject& root) { AddCollection(root, image); }}) {
    RecordAudio(engine, sounds);
  }

  CollectionEffect& collection() { return *ui().completeLevelUI->Find<CollectionEffect>(); }
  int32_t StoredCoins() const { return engine.prefs().GetInt("Coins"); }
  // Active coin images in the coin layer.
  std::vector<SceneObject*> CoinImages() {
    std::vector<SceneObject*> images;
    for (Transform* child : ui().EmptyCoinsUI->transform().children()) {
      if (child->object().activeSelf()) images.push_back(&child->object());
    }
    return images;
  }
  // The sounds started so far, by name.
  std::vector<std::string> Played() const {
    std::vector<std::string> names;
    for (const AudioCall& call : sounds) {
      if (call.started) names.push_back(call.label);
    }
    return names;
  }

  std::vector<AudioCall> sounds;
};

}  // namespace rp::testing
