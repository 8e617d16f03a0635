#pragma once

#include <string>

#include "platform/audio/audio_clip_codec.h"
#include "platform/core/component.h"

namespace rp {

// Plays one clip at a time. Volume and pitch are taken when the source starts; a source that is
// disabled, deactivated or removed stops.
class AudioSource : public Component {
 public:
  AudioClipRef clip;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate: 2 is twice as fast and an octave up
  bool loop = false;
  std::string outputGroup;  // the mixer group that the output routes it to
  std::string label;        // what the headless log calls the sound

  // Starts the clip from the beginning, also when it is playing. Without a clip, or while the
  // source is not active and enabled, nothing plays.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }

  void OnDisabled() override { Stop(); }

  static void Describe(Describer<AudioSource>& d);

 private:
  friend class Audio;
  bool playing_ = false;
};

}  // namespace rp
