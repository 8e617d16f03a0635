#pragma once

#include <memory>
#include <string_view>

#include "platform/core/signal.h"

namespace rp {

// Haptic patterns in the library's order; None stands for no pattern.
enum class HapticPattern {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
  None
};

std::string_view HapticPatternName(HapticPattern pattern);

struct HapticOptions {
  bool fallBackToVibration = false;  // a plain vibration on devices without haptic support
  bool rumbleControllers = true;     // pass the pattern on to connected game controllers
  bool timedByHost = false;          // a component of the caller times the pattern
  int controller = -1;               // -1: every controller
};

// Where felt patterns go: the device's motor and controllers, or the headless event log.
class HapticsOutput {
 public:
  virtual ~HapticsOutput() = default;
  virtual void Play(HapticPattern pattern, const HapticOptions& options) = 0;
};

// The haptics library: plays patterns while switched on (it starts on).
class Haptics {
 public:
  void SetOutput(std::unique_ptr<HapticsOutput> output) { output_ = std::move(output); }
  void SetHapticsActive(bool active) { active_ = active; }
  bool hapticsActive() const { return active_; }
  void Play(HapticPattern pattern, const HapticOptions& options);

  // Raised for every pattern asked for, felt or not, so the screen can shake with the motor
  // switched off.
  Signal<HapticPattern> requested;

 private:
  std::unique_ptr<HapticsOutput> output_;
  bool active_ = true;
};

}  // namespace rp
