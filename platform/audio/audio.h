#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace rp {

class AudioSource;

// Where sources are heard: the sound device (which mixes them) or the headless event log.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // `source` starts from the beginning of its clip, also when it was already playing.
  virtual void Started(const AudioSource& source) = 0;
  // `source` was stopped before its clip ended.
  virtual void Stopped(const AudioSource& source) = 0;
};

// The engine's audio: passes source starts and stops to the output, keeps track of which sources
// are playing, and holds the clips read so far so each file or recipe is made only once.
// A source's clip ends by the real-time clock (time scale and pauses do not hold sounds), worked
// out from the clip's length and the pitch it was started with.
class Audio : public EngineService {
 public:
  static constexpr FrameStage kStage = FrameStage::SoundClock;  // finished sounds stop
  explicit Audio(Engine& engine);

  void SetOutput(std::unique_ptr<AudioOutput> output) { output_ = std::move(output); }
  size_t playingCount() const { return playing_.size(); }
  void Step() override;

  AudioClipRef FindClip(std::string_view key) const;
  void KeepClip(std::string key, AudioClipRef clip);

 private:
  friend class AudioSource;
  void Start(AudioSource& source);
  void Stop(AudioSource& source);

  struct Playing {
    Ref<AudioSource> source;
    double endsAt;  // on clock_
  };

  Engine& engine_;
  std::unique_ptr<AudioOutput> output_;
  std::vector<Playing> playing_;
  double clock_ = 0.0;  // unscaled seconds since the service was made
  std::map<std::string, AudioClipRef, std::less<>> clips_;
};

}  // namespace rp
