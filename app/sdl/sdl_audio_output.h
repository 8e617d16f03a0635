#pragma once

#include <SDL2/SDL_audio.h>

#include <cstddef>

#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/core/log.h"

namespace rp {

// Plays the started sources on the sound device: 44100 Hz stereo float, mixed in the device's
// callback with each source's volume, pitch (the playback rate) and looping. Without a device the
// game runs silent after one info line; muted, no device is opened at all.
class SdlAudioOutput : public AudioOutput {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  SdlAudioOutput(Log& log, bool mute);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  bool deviceOpen() const { return device_ != 0; }
  void Started(const AudioSource& source) override;
  void Stopped(const AudioSource& source) override;

  // Mixes the next `frames` stereo frames into `out`: the device's callback does this. Call it only
  // while no device is open (a test pulling the sound by hand).
  void MixInto(float* out, size_t frames) { mixer_.Mix(out, frames); }

 private:
  static void Callback(void* self, Uint8* stream, int bytes);
  bool OpenDevice(Log& log);

  Mixer mixer_{kSampleRate, kChannels};
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;  // the audio subsystem was started here
  bool mute_;
};

}  // namespace rp
