#pragma once

#include <memory>
#include <string>
#include <vector>

#include "skins/instantiate_player_skin.h"
#include "tests/support/level_fixture.h"

namespace rp::testing {

inline constexpr int kFixtureSkins = 3;

// Levels whose ball carries InstantiatePlayerSkin with one model template per skin, "Skin0" and
// up; `extendRoot` adds more to the game root.
inline LevelOptions WithSkins(LevelOptions options = {}) {
  options.extendBall = [more = std::move(options.extendBall)](SceneObject& ball) {
    auto& placer = ball.AddComponent<InstantiatePlayerSkin>();
    for (int i = 0; i < kFixtureSkins; ++i)
      placer.SkinsPool.push_back(std::make_shared<CodeTemplate>("Skin" + std::to_string(i)));
    if (more) more(ball);
  };
  return options;
}

// The skin models below the ball, taken or not.
inline std::vector<SceneObject*> SkinModels(Engine& engine) {
  std::vector<SceneObject*> models;
  for (const Transform* child : engine.FindWithTag("Player")->transform().children()) {
    if (child->object().name().rfind("Skin", 0) == 0) models.push_back(&child->object());
  }
  return models;
}

}  // namespace rp::testing
