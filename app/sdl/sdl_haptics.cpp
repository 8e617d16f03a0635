/*
 * Turns haptic patterns into rumbles on game controllers and on separate haptic motors. The
 * constructor opens what is already connected, Handle then keeps the controller list up to date
 * from SDL's events, and Play looks the pattern up in a table and sends it to both kinds of
 * device. The opened devices belong to this class, which closes them before it quits the
 * subsystems. If these did not start, both lists stay empty.
 */
#include "app/sdl/sdl_haptics.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <string_view>

#ifdef __EMSCRIPTEN__
// A browser page's vibrator (web/rollpath_library.js); it has no strength, only a length.
extern "C" void rollpath_vibrate(uint32_t milliseconds);
#endif

namespace rp {
namespace {

constexpr uint32_t kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;

// Light taps buzz briefly on the high motor; impacts and failures lean on the heavy one.
constexpr std::array<Rumble, 10> kRumbles{{
    {0.00f, 0.25f, 20},   // Selection
    {0.30f, 0.50f, 120},  // Success
    {0.55f, 0.60f, 150},  // Warning
    {0.85f, 0.70f, 250},  // Failure
    {0.20f, 0.35f, 30},   // LightImpact
    {0.50f, 0.50f, 45},   // MediumImpact
    {0.90f, 0.60f, 60},   // HeavyImpact
    {0.40f, 1.00f, 25},   // RigidImpact
    {0.45f, 0.15f, 70},   // SoftImpact
    {0.00f, 0.00f, 0},    // None
}};

// Clamps first, so the product fits 16 bits; the fraction is dropped, so 0.5 gives 32767.
Uint16 MotorLevel(float strength) { return static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF); }

bool IsJoystickName(std::string_view name) {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    const char* joystick = SDL_JoystickNameForIndex(i);
    if (joystick && name == joystick) return true;
  }
  return false;
}

}  // namespace

// The pattern's numeric value is the table index, so the rows must keep the order of the enum. A
// value past the end gives a rumble of zero length, which Play ignores.
Rumble RumbleOf(HapticPattern pattern) {
  const auto index = static_cast<size_t>(pattern);
  return index < kRumbles.size() ? kRumbles[index] : Rumble{};
}

SdlHaptics::SdlHaptics() {
  subsystems_ = SDL_InitSubSystem(kSubsystems) == 0;
  if (!subsystems_) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) AddController(i);
  OpenDeviceMotors();
}

SdlHaptics::~SdlHaptics() {
  for (SDL_Haptic* motor : motors_) SDL_HapticClose(motor);
  for (SDL_GameController* controller : controllers_) SDL_GameControllerClose(controller);
  if (subsystems_) SDL_QuitSubSystem(kSubsystems);
}

// Controllers are rumbled through the controller interface, so only motors that are not a
// joystick's are opened here (a phone's vibrator, say); a controller is never shaken twice.
void SdlHaptics::OpenDeviceMotors() {
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    const char* name = SDL_HapticName(i);
    // A motor without a name cannot be matched to a joystick, so it is tried as a device motor.
    if (name && IsJoystickName(name)) continue;
    SDL_Haptic* motor = SDL_HapticOpen(i);
    if (!motor) continue;
    // Play uses only SDL's simple rumble, which must be initialised once per motor; a motor that
    // cannot do it is closed again at once.
    if (SDL_HapticRumbleSupported(motor) == SDL_TRUE && SDL_HapticRumbleInit(motor) == 0) {
      motors_.push_back(motor);
    } else {
      SDL_HapticClose(motor);
    }
  }
}

bool SdlHaptics::Handle(const SDL_Event& event) {
  // SDL fills `which` differently for the two events: a device index when added, an instance id
  // when removed.
  if (event.type == SDL_CONTROLLERDEVICEADDED)
    AddController(event.cdevice.which);
  else if (event.type == SDL_CONTROLLERDEVICEREMOVED)
    RemoveController(event.cdevice.which);
  else
    return false;
  return true;
}

void SdlHaptics::AddController(int deviceIndex) {
  if (!subsystems_ || !SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A controller opened by the constructor can be announced again by an added event; the instance
  // id shows that it is already held.
  for (SDL_GameController* controller : controllers_) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == instance) return;
  }
  if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) controllers_.push_back(controller);
}

void SdlHaptics::RemoveController(SDL_JoystickID instance) {
  auto gone = [instance](SDL_GameController* controller) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == instance;
  };
  auto it = std::find_if(controllers_.begin(), controllers_.end(), gone);
  // Removal is also reported for controllers that were never opened here.
  if (it == controllers_.end()) return;
  SDL_GameControllerClose(*it);
  controllers_.erase(it);
}

void SdlHaptics::Play(HapticPattern pattern, const HapticOptions& options) {
  const Rumble rumble = RumbleOf(pattern);
  if (rumble.milliseconds == 0) return;
  if (options.rumbleControllers) {
    for (size_t i = 0; i < controllers_.size(); ++i) {
      // A negative number means all controllers; otherwise it is a position in controllers_, and
      // one past the end rumbles none.
      if (options.controller >= 0 && static_cast<size_t>(options.controller) != i) continue;
      SDL_GameControllerRumble(controllers_[i], MotorLevel(rumble.low), MotorLevel(rumble.high), rumble.milliseconds);
    }
  }
  // These motors take a single strength, so the stronger of the two counts: LightImpact, 0.20 and
  // 0.35, plays at 0.35. They play whether or not controllers are to rumble.
  const float strength = std::max(rumble.low, rumble.high);
  for (SDL_Haptic* motor : motors_) SDL_HapticRumblePlay(motor, strength, rumble.milliseconds);
#ifdef __EMSCRIPTEN__
  rollpath_vibrate(rumble.milliseconds);
#endif
}

}  // namespace rp
