#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace rp {

// Pitch is the playback rate: 2 plays twice as fast, an octave up. Rates at or below zero would
// stall a voice for ever, so they play at the slowest rate instead.
inline constexpr float kSlowestPitch = 0.01f;
float PlaybackRate(float pitch);

struct VoiceSettings {
  AudioClipRef clip;
  float volume = 1.0f;  // 0..1; values outside are held to it
  float pitch = 1.0f;
  bool loop = false;
};

// Mixes the playing voices into an interleaved float buffer at the device's rate and channel
// count. Pure arithmetic with no clock of its own: the device's callback calls Mix for each
// buffer it needs, and voices advance only by what was mixed. Mix allocates nothing.
class Mixer {
 public:
  Mixer(int sampleRate, int channels);  // channels: 1 or 2

  // Starts the voice `id` from the beginning; a voice already playing under `id` restarts.
  void Start(uint64_t id, VoiceSettings settings);
  void Stop(uint64_t id);
  bool IsPlaying(uint64_t id) const;
  size_t voiceCount() const { return voices_.size(); }

  // Overwrites `frames` frames of `out` with the sum of every voice, held to -1..1. Voices that
  // reach the end of their clip without looping are dropped.
  void Mix(float* out, size_t frames);

 private:
  struct Voice {
    uint64_t id;
    AudioClipRef clip;
    float gain;
    double step;  // clip frames per output frame
    bool loop;
    double position;  // in clip frames
  };
  bool MixVoice(Voice& voice, float* out, size_t frames) const;
  void AddFrame(const Voice& voice, float* frame) const;

  int sampleRate_;
  int channels_;
  std::vector<Voice> voices_;
};

}  // namespace rp
