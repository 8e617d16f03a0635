#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"

namespace rp::testing {

// What the output was told, with the values each source had when it started.
struct AudioCall {
  bool started;
  const AudioSource* source;
  std::string label;
  float volume;
  float pitch;
  bool loop;
  std::string outputGroup;
};

class RecordingAudio : public AudioOutput {
 public:
  explicit RecordingAudio(std::vector<AudioCall>& calls) : calls_(calls) {}
  void Started(const AudioSource& s) override {
    calls_.push_back({true, &s, s.label, s.volume, s.pitch, s.loop, s.outputGroup});
  }
  void Stopped(const AudioSource& s) override {
    calls_.push_back({false, &s, s.label, s.volume, s.pitch, s.loop, s.outputGroup});
  }

 private:
  std::vector<AudioCall>& calls_;
};

// Sends the engine's audio output to `calls`.
inline void RecordAudio(Engine& engine, std::vector<AudioCall>& calls) {
  engine.Service<Audio>().SetOutput(std::make_unique<RecordingAudio>(calls));
}

// A clip of `frames` frames holding the same value everywhere, at `rate`.
inline AudioClipRef ConstantClip(size_t frames, float value = 0.5f, int rate = 1000, int channels = 1) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = rate;
  clip->channels = channels;
  clip->samples.assign(frames * static_cast<size_t>(channels), value);
  return clip;
}

}  // namespace rp::testing
