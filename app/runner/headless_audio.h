#pragma once

#include "app/runner/event_log.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/frame_time.h"

namespace rp {

// Plays nothing; reports each started source as a `sound` event named by the source's label.
class HeadlessAudio : public AudioOutput {
 public:
  HeadlessAudio(EventLog& events, const FrameTime& time) : events_(events), time_(time) {}
  void Started(const AudioSource& source) override {
    if (events_.enabled()) events_.Write(time_.frameCount(), "sound", {{"name", source.label}});
  }
  void Stopped(const AudioSource&) override {}

 private:
  EventLog& events_;
  const FrameTime& time_;
};

}  // namespace rp
