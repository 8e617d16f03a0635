/*
 * Keeps three things in step for each switch: the stored value, the pair of indicators and, for
 * vibration, the engine's haptics state. The four Turn methods make the change, and
 * UpdateAudioSettings replays the stored choice through them after a scene load. The preference
 * store is therefore the source from which the indicators are rebuilt.
 */
#include "screens/settings_ui.h"

#include "game_state/progress.h"
#include "platform/haptics/haptics.h"
#include "platform/prefs/preference_store.h"

namespace rp {
namespace {

// Sets both objects on each call, so exactly one of the pair is active whatever their earlier
// state. Both references must be set.
void ShowPair(ObjectRef& on, ObjectRef& off, bool showOn) {
  on->SetActive(showOn);
  off->SetActive(!showOn);
}

}  // namespace

void SettingsUI::OnEnabled() {
  // The token belongs to this enabled period; OnDisabled hands it back, and enabling again
  // subscribes afresh.
  sceneLoadedToken_ = engine().SubscribeSceneLoaded(*this, [this] { UpdateAudioSettings(); });
}

void SettingsUI::OnDisabled() { engine().sceneLoaded.Unsubscribe(sceneLoadedToken_); }

void SettingsUI::TurnOnAudio() {
  ShowPair(AudioON, AudioOFF, true);
  // The audio switch changes only the indicators and this stored value; it makes no call to a
  // sound system.
  engine().prefs().SetInt(keys::AudioSettings, 1);
}

void SettingsUI::TurnOffAudio() {
  ShowPair(AudioON, AudioOFF, false);
  engine().prefs().SetInt(keys::AudioSettings, 0);
}

void SettingsUI::TurnOnHaptics() {
  // Unlike audio, vibration is also switched in the engine at once, so the choice holds without
  // waiting for the next scene load.
  engine().haptics().SetHapticsActive(true);
  ShowPair(HapticsON, HapticsOFF, true);
  engine().prefs().SetInt(keys::HapticSettings, 1);
}

void SettingsUI::TurnOffHaptics() {
  engine().haptics().SetHapticsActive(false);
  ShowPair(HapticsON, HapticsOFF, false);
  engine().prefs().SetInt(keys::HapticSettings, 0);
}

// A stored value other than 0 or 1 (an edited or damaged save) leaves the switch as it is.
void SettingsUI::UpdateAudioSettings() {
  const PreferenceStore& prefs = engine().prefs();
  // A missing key reads as 1, so a new save starts with sound on. TurnOnAudio then writes that 1,
  // and the key exists from the first load onwards.
  if (prefs.GetInt(keys::AudioSettings, 1) == 1) {
    TurnOnAudio();
  } else if (prefs.GetInt(keys::AudioSettings, 1) == 0) {
    TurnOffAudio();
  }
  // Vibration follows the same rule on its own key, so audio stored as 0 and no haptics value give
  // sound off and vibration on.
  if (prefs.GetInt(keys::HapticSettings, 1) == 1) {
    TurnOnHaptics();
  } else if (prefs.GetInt(keys::HapticSettings, 1) == 0) {
    TurnOffHaptics();
  }
}

void SettingsUI::Describe(Describer<SettingsUI>& d) {
  d.Doc("Sound and vibration switches of the settings screen; re-applies the stored ones at every scene load.")
      .Field("AudioON", &SettingsUI::AudioON, "indicator shown while sound is on")
      .Field("AudioOFF", &SettingsUI::AudioOFF, "indicator shown while sound is off")
      .Field("HapticsON", &SettingsUI::HapticsON, "indicator shown while vibration is on")
      .Field("HapticsOFF", &SettingsUI::HapticsOFF, "indicator shown while vibration is off")
      .Operation("TurnOnAudio", &SettingsUI::TurnOnAudio, "sound on: store \"AudioSettings\" 1")
      .Operation("TurnOffAudio", &SettingsUI::TurnOffAudio, "sound off: store \"AudioSettings\" 0")
      .Operation("TurnOnHaptics", &SettingsUI::TurnOnHaptics, "vibration on: store \"HapticSettings\" 1")
      .Operation("TurnOffHaptics", &SettingsUI::TurnOffHaptics, "vibration off: store \"HapticSettings\" 0");
}

}  // namespace rp
