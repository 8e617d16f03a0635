#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_haptic.h>

#include <cstdint>
#include <vector>

#include "platform/haptics/haptics.h"

namespace rp {

// How a felt pattern rumbles: the strength of the low (heavy) and high (buzzing) motors, 0..1,
// and how long it lasts.
struct Rumble {
  float low = 0.0f;
  float high = 0.0f;
  uint32_t milliseconds = 0;
};
Rumble RumbleOf(HapticPattern pattern);

// Felt patterns as rumbles on every connected game controller and on the device's own haptic
// motor, where SDL offers one. With none of them present nothing is felt and nothing fails.
class SdlHaptics : public HapticsOutput {
 public:
  SdlHaptics();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  // Follows controllers being plugged in and out; false for any other event.
  bool Handle(const SDL_Event& event);
  void Play(HapticPattern pattern, const HapticOptions& options) override;
  size_t controllerCount() const { return controllers_.size(); }

 private:
  void AddController(int deviceIndex);
  void RemoveController(SDL_JoystickID instance);
  void OpenDeviceMotors();

  bool subsystems_ = false;
  std::vector<SDL_GameController*> controllers_;
  std::vector<SDL_Haptic*> motors_;
};

}  // namespace rp
