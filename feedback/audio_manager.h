#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// One row of the sound table.
struct Sound {
  std::string name;  // what callers ask for; exact, case-sensitive
  AudioClipRef clip;
  float volume = 0.75f;
  float volumeVariance = 0.1f;  // relative spread, 0..1
  float pitch = 1.0f;
  float pitchVariance = 0.1f;  // relative spread, 0..1
  bool loop = false;
  std::string mixerGroup;   // kept with the row; sources use the manager's group
  Ref<AudioSource> source;  // made by the manager, never scene data

  static void Describe(Describer<Sound>& d);
};

// Plays the game's sound effects by name. It makes one source per table row once, when it is
// created, so a request only looks the name up and restarts that row's source.
class AudioManager : public Component {
 public:
  static Ref<AudioManager> instance;
  std::string mixerGroup;
  std::vector<Sound> sounds;

  void Play(std::string_view sound);

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

  static void ResetClassFields();
  static void Describe(Describer<AudioManager>& d);

 private:
  void PlayEntry(std::string_view sound);

  Signal<const SceneInfo&, LoadMode>::Token sceneLoadedToken_ = 0;
};

}  // namespace rp
