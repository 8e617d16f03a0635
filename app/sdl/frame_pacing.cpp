/*
 * Chooses how long a frame should last, waits for it and limits the time the game is told.
 * FrameRateRequest settles the rate, PacedFramePeriod turns it into seconds and FramePacer sleeps
 * until the deadline.
 */
#include "app/sdl/frame_pacing.h"

#include <SDL2/SDL_timer.h>

#include <algorithm>
#include <string>

#include "platform/core/log.h"

namespace rp {

double PacedFramePeriod(int targetFrameRate, bool vsync) {
  if (targetFrameRate >= 1) return 1.0 / targetFrameRate;
  return vsync ? 0.0 : 1.0 / kDefaultFrameRate;
}

float GameFrameTime(double measuredSeconds) {
  return static_cast<float>(std::clamp(measuredSeconds, 0.0, static_cast<double>(kMaxFrameTime)));
}

int FrameRateRequest::Follow(int requested, Log& log) {
  // An unchanged request returns early, so a bad rate is logged once and not every frame.
  if (requested == seen_) return inForce_;
  seen_ = requested;
  if (requested >= 1) {
    inForce_ = requested;
  } else {
    log.Error("a target frame rate of " + std::to_string(requested) + " frames per second is not above 0; " +
              (inForce_ >= 1 ? std::to_string(inForce_) + " stays in force" : "the platform's default stays"));
  }
  return inForce_;
}

FramePacer::FramePacer() : frequency_(SDL_GetPerformanceFrequency()), origin_(SDL_GetPerformanceCounter()) {}

double FramePacer::Now() const { return static_cast<double>(SDL_GetPerformanceCounter() - origin_) / frequency_; }

double FramePacer::EndFrame(double period) {
  if (period > 0.0) {
    // With a period of 0.01 and a deadline of 0.05, the next is 0.06, however late the last sleep
    // woke. If it is already 0.2, the deadline becomes 0.2 and there is no wait.
    deadline_ = std::max(deadline_ + period, Now());
    const double wait = deadline_ - Now();
    if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0 + 0.5));
  }
  const double now = Now();
  const double frame = now - last_;
  last_ = now;
  return frame;
}

}  // namespace rp
