#pragma once

#include <cstdint>

namespace rp {

class Log;

inline constexpr int kDefaultFrameRate = 60;
// The longest frame the game is told about: a stall (a dragged window) must not fling the ball.
inline constexpr float kMaxFrameTime = 0.1f;

// Seconds a frame should last when the loop waits for itself; 0 when presenting with vsync does
// the waiting. A target of -1 (or any rate below 1) is the platform's default: vsync, else 60.
double PacedFramePeriod(int targetFrameRate, bool vsync);
// The measured frame time as the game sees it: never negative, never above kMaxFrameTime.
float GameFrameTime(double measuredSeconds);

// The frame rate the window keeps: the game's latest request of at least 1 frame per second. A
// request of 0 or below is reported once and the rate in force stays.
class FrameRateRequest {
 public:
  // The rate in force once the game's current request is read; -1 while none was made.
  int Follow(int requested, Log& log);

 private:
  int seen_ = -1, inForce_ = -1;
};

// Waits out the rest of each frame on a steady schedule, so rounding of the sleeps does not add up.
class FramePacer {
 public:
  FramePacer();
  // Sleeps until the frame's slot is over and returns the seconds since the previous call. After a
  // stall the schedule starts again from now instead of rushing to catch up.
  double EndFrame(double period);

 private:
  double Now() const;

  uint64_t frequency_;
  uint64_t origin_;
  double last_ = 0.0, deadline_ = 0.0;
};

}  // namespace rp
