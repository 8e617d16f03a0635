#pragma once

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// A burst of particles that plays when its object is shown (the death, near-miss and shatter
// effects): enabling it starts a play of `duration` seconds of game time, again from the start
// each time a pooled copy is handed out.
class ParticleSystem final : public Component {
 public:
  float duration = 1.0f;
  Color startColor;
  int32_t burstCount = 10;
  float startSize = 0.18f;  // world units across, at the start of a play
  float spread = 1.6f;      // world units a particle travels over a play
  bool looping = false;
  bool playOnShow = true;

  void OnEnabled() override;
  void OnDisabled() override;

  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds of game time until the current play ends (of the current round when looping); 0 when stopped.
  float timeLeft() const;

  static void Describe(Describer<ParticleSystem>& d) {
    d.Doc("Particle burst that plays when shown.")
        .Field("duration", &ParticleSystem::duration, "seconds of game time one play lasts")
        .Field("startColor", &ParticleSystem::startColor, "colour of new particles")
        .Field("burstCount", &ParticleSystem::burstCount, "particles let out at the start of a play")
        .Field("startSize", &ParticleSystem::startSize, "world units across a new particle; below 0 counts as 0")
        .Field("spread", &ParticleSystem::spread, "world units a particle travels over a play; below 0 counts as 0")
        .Field("looping", &ParticleSystem::looping, "starts again at the end of each play")
        .Field("playOnShow", &ParticleSystem::playOnShow, "plays each time it is enabled on an active object")
        .Operation("Play", &ParticleSystem::Play, "play from the start")
        .Operation("Stop", &ParticleSystem::Stop, "stop at once");
  }

 private:
  double Elapsed() const;

  bool playing_ = false;
  double startedAt_ = 0.0;
};

}  // namespace rp
