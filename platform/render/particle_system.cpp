/*
 * Keeps a particle effect's playback state as a flag and a start time, and works out the rest from
 * the engine clock when asked, so running out needs no update and leaves the flag set.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/drawable_changes.h"

namespace rp {

void ParticleSystem::OnEnabled() {
  ++engine().Service<DrawableChanges>().count;
  if (playOnShow) Play();
}

void ParticleSystem::OnDisabled() {
  ++engine().Service<DrawableChanges>().count;
  Stop();
}

void ParticleSystem::Play() {
  playing_ = true;
  startedAt_ = engine().time().time();
}

void ParticleSystem::Stop() { playing_ = false; }

double ParticleSystem::Elapsed() const { return engine().time().time() - startedAt_; }

bool ParticleSystem::isPlaying() const { return playing_ && (looping || Elapsed() < duration); }

float ParticleSystem::timeLeft() const {
  if (!isPlaying()) return 0.0f;
  // Looping wraps at the duration: 5 seconds into a 2 second loop leaves 1. The check avoids fmod
  // by zero.
  const double elapsed = looping && duration > 0.0f ? std::fmod(Elapsed(), double(duration)) : Elapsed();
  return static_cast<float>(std::max(0.0, duration - elapsed));
}

}  // namespace rp
