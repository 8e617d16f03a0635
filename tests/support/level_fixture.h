#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "feedback/audio_manager.h"
#include "game_state/game_manager.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/code_scenes.h"
#include "tests/support/recording_audio.h"
#include "track/ball_controller.h"

namespace rp::testing {

// Plays touches that a test queues per frame.
class QueuedTouches : public InputSource {
 public:
  std::map<long, std::vector<std::function<void(Input&)>>> byFrame;
  void Poll(long frame, Input& input) override {
    for (auto& apply : byFrame[frame]) apply(input);
  }
};

// A template made by test code.
class CodeTemplate : public ObjectTemplate {
 public:
  explicit CodeTemplate(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const override { return name_; }
  SceneObject& Build(World& world) const override { return world.CreateObject(name_); }

 private:
  std::string name_;
};

struct LevelOptions {
  bool withBall = true;
  bool closedTrack = false;
  std::vector<glm::vec3> track{{0, 0, 0}, {0, 0, 10}};
  // Adds more to the game root once the game manager's parts are in place (screens, say).
  std::function<void(SceneObject& root)> extendRoot = {};
  // Adds more to the ball once its own parts are in place (a skin placer, say).
  std::function<void(SceneObject& ball)> extendBall = {};
};

// A level as the shipped scenes lay it out: the game root with its labels and meter display, a
// track and the ball on it.
inline GameManager& BuildLevel(Engine& engine, const LevelOptions& options = {}) {
  SceneObject& root = engine.CreateObject("GameRoot");
  auto& gm = root.AddComponent<GameManager>();
  auto label = [&](const char* name) -> TextLabel& {
    return engine.CreateObject(name, &root).AddComponent<TextLabel>();
  };
  gm.CurrentBuildIndex = label("CurrentBuildIndex");
  gm.highestBuildIndex = label("HighestBuildIndex");
  gm.CurrentLevelText = label("LevelText");
  auto bar = [&](const char* name, ObjectRef& holder, Ref<Slider>& slider, Ref<Image>& fill) {
    SceneObject& hud = engine.CreateObject(name, &root);
    hud.SetActive(false);
    holder = hud;
    SceneObject& barObject = engine.CreateObject("Bar", &hud);
    slider = barObject.AddComponent<Slider>();
    fill = engine.CreateObject("Fill", &barObject).AddComponent<Image>();
  };
  bar("NotInvincibilityHUD", gm.NotInvincibilityHUD, gm.NotInvincibilityslider, gm.NotInvincibilityFill);
  bar("InvincibilityHUD", gm.InvincibilityHUD, gm.InvincibilitySlider, gm.InvincibilityFill);
  gm.CoinSpawnPos = engine.CreateObject("CoinSpawnPos", &root);
  gm.CoinPickUpEffect = std::make_shared<CodeTemplate>("CoinPickUpEffect");
  auto& audio = engine.CreateObject("Audio", &root).AddComponent<AudioManager>();
  for (const char* name :
       {"Victory", "Pop", "InvincibilitySFX", "EndingCoinCollectionSFX", "KeyPickUpEffect", "KeyLostSound"}) {
    Sound sound;
    sound.name = name;
    sound.clip = ConstantClip(100);
    audio.sounds.push_back(sound);
  }
  if (options.extendRoot) options.extendRoot(root);

  SceneObject& track = engine.CreateObject("Track");
  auto& path = track.AddComponent<TrackPath>();
  path.SetShape(options.track, options.closedTrack);
  if (!options.withBall) return gm;
  SceneObject& ball = engine.CreateObject("Ball");
  ball.SetTag("Player");
  auto& controller = ball.AddComponent<BallController>();
  controller.trackPath = path;
  ball.AddComponent<CheckpointInvincibility>();
  ball.AddComponent<SphereCollider>().isTrigger = true;
  ball.AddComponent<MeshRenderer>();
  if (options.extendBall) options.extendBall(ball);
  return gm;
}

// An engine whose build list holds a loading scene and `levels` levels built by BuildLevel.
struct Game {
  explicit Game(int levels = 3, LevelOptions options = {}) {
    std::vector<CodeScenes::Scene> scenes{{"Loading", [](Engine&) {}}};
    for (int i = 1; i <= levels; ++i) {
      scenes.push_back({"Level " + std::to_string(i), [options](Engine& e) { BuildLevel(e, options); }});
    }
    GameManager::ResetClassFields();
    AudioManager::ResetClassFields();
    engine.SetSceneSource(std::make_unique<CodeScenes>(std::move(scenes)));
    auto source = std::make_unique<QueuedTouches>();
    touches = source.get();
    engine.SetInputSource(std::move(source));
  }
  ~Game() {
    GameManager::ResetClassFields();
    AudioManager::ResetClassFields();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
  }
  void Load(int index) {
    engine.RequestLoad(index);
    Frames(1);
  }
  // Queues a touch change for the next frame.
  void Touch(std::function<void(Input&)> change) {
    touches->byFrame[engine.time().frameCount()].push_back(std::move(change));
  }
  BallController& ball() { return *engine.FindWithTag("Player")->Find<BallController>(); }
  GameManager& gm() { return *GameManager::GameManagerInstance; }

  Engine engine;
  QueuedTouches* touches;
};

}  // namespace rp::testing
