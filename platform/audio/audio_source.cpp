/*
 * Turns play and stop requests on a component into calls to the engine's audio service, which sets
 * playing_ and clears it when the clip ends or is stopped.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio.h"

namespace rp {

void AudioSource::Play() {
  if (IsActiveAndEnabled() && clip) engine().Service<Audio>().Start(*this);
}

void AudioSource::Stop() {
  // OnDisabled calls this whether or not a sound is playing; the check keeps idle sources from
  // reporting a stop to the output.
  if (playing_) engine().Service<Audio>().Stop(*this);
}

void AudioSource::Describe(Describer<AudioSource>& d) {
  d.Doc("Plays a clip: a WAV file under content/ or a recipe.")
      .Field("clip", &AudioSource::clip, "the sound")
      .Field("volume", &AudioSource::volume, "0..1")
      .Field("pitch", &AudioSource::pitch, "playback rate; 1 plays the clip as made")
      .Field("loop", &AudioSource::loop, "start over at the end until stopped")
      .Field("outputGroup", &AudioSource::outputGroup, "mixer group name")
      .Field("label", &AudioSource::label, "the name the headless event log gives the sound")
      .Operation("Play", &AudioSource::Play, "start the clip from the beginning")
      .Operation("Stop", &AudioSource::Stop, "stop the clip");
}

}  // namespace rp
