#pragma once

#include <string>
#include <vector>

#include "platform/pool/object_pool.h"
#include "platform/render/camera.h"
#include "tests/support/built_template.h"
#include "tests/support/screens_fixture.h"
#include "track/collision_controller.h"

namespace rp::testing {

// Level 1 of a game with the screens, played: a track, the ball on it with its contact rules (one
// death effect per skin, a near-miss effect and a coin image), and a main camera behind and above
// the start. Volumes are placed along the track and the ball rolled through them. The meter is
// switched off (the game manager's frame step), so its fill and flag change only by the contacts.
struct ContactsLevel : ScreensGame {
  explicit ContactsLevel(std::vector<glm::vec3> track = {{0, 0, 0}, {0, 0, 40}})
      : ScreensGame(2, LevelOptions{.track = std::move(track)}) {
    EXPECT_TRUE(engine.LoadNow(1));
    Frames(1);
    gm().SetEnabled(false);
    SceneObject& view = engine.CreateObject("Main Camera");
    view.SetTag("MainCamera");
    view.transform().SetLocalPosition({0, 4, -8});
    camera = &view.AddComponent<Camera>();
    rules = &ball().object().AddComponent<CollisionController>();
    rules->DeathEffect = {deathEffects[0], deathEffects[1]};
    rules->NearMissEffect = nearMissEffect;
    rules->CoinImage = coinImage;
    ball().PlayerAlive();  // as the play button does
    journal.lines.clear();
  }

  BallController& ball() { return game.ball(); }
  CheckpointInvincibility& flag() { return *ball().CheckpointInvincibility_Script; }
  GameManager& gm() { return game.gm(); }
  ObjectPool& pool() { return engine.Service<ObjectPool>(); }

  // A box collider across the track `distance` along it, turned with the track; a trigger unless said otherwise.
  SceneObject& AddVolume(std::string name, std::string tag, float distance, glm::vec3 size = {4, 4, 0.2f},
                         bool trigger = true) {
    SceneObject& volume = engine.CreateObject(std::move(name));
    volume.SetTag(std::move(tag));
    const TrackPath& path = *ball().trackPath;
    volume.transform().SetLocalPosition(path.PositionAt(distance, EndBehaviour::Stop));
    volume.transform().SetLocalRotation(path.OrientationAt(distance, EndBehaviour::Stop));
    auto& box = volume.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return volume;
  }

  // Rolls the ball until it has travelled `distance` (or the ball stops on its own).
  void RollTo(float distance) {
    ball().isMoving = true;
    for (int i = 0; i < 1200 && ball().isMoving && ball().distanceTravelled < distance; ++i) Frames(1);
  }

  // The haptic patterns felt since the level started, oldest first.
  std::vector<std::string> Haptics() const {
    std::vector<std::string> felt;
    for (const std::string& line : journal.lines) {
      if (line.rfind("haptic ", 0) == 0) felt.push_back(line.substr(7, line.find(" @") - 7));
    }
    return felt;
  }

  // Active coin images in the coin layer.
  std::vector<SceneObject*> CoinImages() {
    std::vector<SceneObject*> images;
    for (Transform* child : ui().EmptyCoinsUI->transform().children()) {
      if (child->object().activeSelf()) images.push_back(&child->object());
    }
    return images;
  }

  // Objects made from `source` so far that still exist, active or not.
  int Made(const ObjectTemplate& source) const {
    int count = 0;
    for (const auto& o : engine.objects()) count += o->name() == source.Name();
    return count;
  }

  // Active objects made from `source` (pooled or not).
  std::vector<SceneObject*> ActiveCopies(const ObjectTemplate& source) {
    std::vector<SceneObject*> copies;
    for (const auto& o : engine.objects()) {
      if (o->activeInHierarchy() && o->name() == source.Name()) copies.push_back(o.get());
    }
    return copies;
  }

  std::shared_ptr<BuiltTemplate> deathEffects[2] = {std::make_shared<BuiltTemplate>("DeathEffect0"),
                                                    std::make_shared<BuiltTemplate>("DeathEffect1")};
  std::shared_ptr<BuiltTemplate> nearMissEffect = std::make_shared<BuiltTemplate>("NearMissEffect");
  std::shared_ptr<BuiltTemplate> coinImage = std::make_shared<BuiltTemplate>("CoinImage");
  Camera* camera = nullptr;
  CollisionController* rules = nullptr;
};

}  // namespace rp::testing
