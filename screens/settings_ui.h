#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// The settings screen's sound and vibration switches. Each switch stores its value and shows one
// indicator of its pair; the stored choice is applied again after every scene load, while enabled.
class SettingsUI : public Component {
 public:
  ObjectRef AudioON;
  ObjectRef AudioOFF;
  ObjectRef HapticsON;
  ObjectRef HapticsOFF;

  void OnEnabled() override;
  void OnDisabled() override;

  void TurnOnAudio();
  void TurnOffAudio();
  void TurnOnHaptics();
  void TurnOffHaptics();

  static void Describe(Describer<SettingsUI>& d);

 private:
  void UpdateAudioSettings();

  Signal<const SceneInfo&, LoadMode>::Token sceneLoadedToken_ = 0;
};

}  // namespace rp
