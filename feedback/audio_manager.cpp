/*
 * Plays named effects from a table. OnCreated gives each row its own source and copies over the
 * settings that stay fixed. Play checks the stored sound setting and hands over to PlayEntry,
 * which finds the row, varies its volume and pitch, and starts its source. The static instance is
 * how callers reach the manager, and it is claimed at creation and again at scene loads.
 */
#include "feedback/audio_manager.h"

#include <algorithm>

#include "game_state/progress.h"
#include "platform/prefs/preference_store.h"

namespace rp {

Ref<AudioManager> AudioManager::instance;

void AudioManager::ResetClassFields() { instance.Reset(); }

void AudioManager::OnCreated() {
  // Claimed without a check for an earlier manager, so the one created last takes the requests.
  instance = this;
  // Taken by reference, since the source made here must be stored in the table row for PlayEntry
  // to use.
  for (Sound& entry : sounds) {
    AudioSource& source = object().AddComponent<AudioSource>();
    entry.source = source;
    source.clip = entry.clip;
    source.loop = entry.loop;
    source.outputGroup = mixerGroup;
    source.label = entry.name;
  }
}

void AudioManager::OnEnabled() {
  // Claims the instance again after a load, in case another manager took it in the meantime.
  sceneLoadedToken_ = engine().SubscribeSceneLoaded(*this, [this] { instance = this; });
}

void AudioManager::OnDisabled() { engine().sceneLoaded.Unsubscribe(sceneLoadedToken_); }

void AudioManager::Play(std::string_view sound) {
  // Read on every request, so a changed setting counts from the next sound on. An absent value
  // means on; a value other than 0 or 1 plays nothing and logs nothing.
  const int32_t setting = engine().prefs().GetInt(keys::AudioSettings, 1);
  if (setting == 1) {
    PlayEntry(sound);
  } else if (setting == 0) {
    engine().log().Info("AudioOFF");
  }
}

void AudioManager::PlayEntry(std::string_view sound) {
  // With two rows of the same name, the first in the table is the one played.
  auto entry = std::find_if(sounds.begin(), sounds.end(), [&](const Sound& s) { return s.name == sound; });
  if (entry == sounds.end()) {
    engine().log().Warning("Sound: " + std::string(sound) + " not found!");
    return;
  }
  // Every row got its source in OnCreated; a row added to the table after that would have none to
  // play through.
  AudioSource& source = *entry->source;
  Random& random = engine().random();
  // The variance is the full width of the spread, half to each side. Volume 0.5 with variance 0.2
  // gives a factor from 0.9 to 1.1, so 0.45 to 0.55. It starts from the row's base each time, so
  // the variations do not add up.
  source.volume =
      entry->volume * (1.0f + random.RangeFloat(-entry->volumeVariance / 2.0f, entry->volumeVariance / 2.0f));
  source.pitch = entry->pitch * (1.0f + random.RangeFloat(-entry->pitchVariance / 2.0f, entry->pitchVariance / 2.0f));
  source.Play();
}

void Sound::Describe(Describer<Sound>& d) {
  d.Doc("A named sound effect.")
      .Field("name", &Sound::name, "what callers ask for; exact, case-sensitive")
      .Field("clip", &Sound::clip, "the sound")
      .Field("volume", &Sound::volume, "base volume, 0..1")
      .Field("volumeVariance", &Sound::volumeVariance, "relative spread of the volume, 0..1")
      .Field("pitch", &Sound::pitch, "base pitch, 0.1..3")
      .Field("pitchVariance", &Sound::pitchVariance, "relative spread of the pitch, 0..1")
      .Field("loop", &Sound::loop, "copied to the source when it is made")
      .Field("mixerGroup", &Sound::mixerGroup, "kept but unused: sources play through the manager's group");
}

void AudioManager::Describe(Describer<AudioManager>& d) {
  d.Doc("Plays sound effects by name, one source per table row, silenced by \"AudioSettings\".")
      .ClassField("instance", &AudioManager::instance, "the manager that every request goes to")
      .Field("mixerGroup", &AudioManager::mixerGroup, "mixer group of every source it makes")
      .Field("sounds", &AudioManager::sounds, "the sound table");
}

}  // namespace rp
