/*
 * Collects SDL events between frames as a list of changes and replays them to the game's input
 * when the engine polls. Handle maps positions to reference pixels on arrival and ties each device
 * finger to one of the game's finger numbers through owners_, which the desktop touch shares with
 * real touches. A number is taken at the press and given back at the release. The back key is only
 * noted by Handle; Poll presses the button after the touches are applied.
 */
#include "app/sdl/sdl_input.h"

#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

#include <utility>

#include "platform/ui/button.h"

namespace rp {
namespace {

// SDL's button numbers as the game's: 0 left, 1 right, 2 middle; -1 for the rest.
int MouseButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

SdlInput::SdlInput(Engine& engine, glm::vec2 windowSize)
    : engine_(engine), windowSize_(windowSize), letterbox_(FitReference(windowSize)) {
  // Poll clears the list but keeps its capacity, so a usual frame queues its changes without
  // allocating.
  changes_.reserve(64);
}

bool SdlInput::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: return HandleFinger(event.tfinger, event.type);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return HandleMouseButton(event.button);
    case SDL_MOUSEMOTION: return HandleMouseMotion(event.motion);
    case SDL_KEYDOWN:
    case SDL_KEYUP: return HandleKey(event.key);
    case SDL_WINDOWEVENT:
      if (event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return false;
      windowSize_ = {static_cast<float>(event.window.data1), static_cast<float>(event.window.data2)};
      // Later events use the new fit; changes already queued keep the positions they were mapped
      // to.
      letterbox_ = FitReference(windowSize_);
      return true;
    default: return false;
  }
}

bool SdlInput::HandleFinger(const SDL_TouchFingerEvent& event, Uint32 type) {
  // Touches SDL makes up from the mouse: the mouse is already handled as itself.
  if (event.touchId == SDL_MOUSE_TOUCHID) return false;
  // SDL gives touch positions as fractions of the window. In a 450 x 800 window (0.5, 0.25) is
  // window point (225, 200), which becomes (360, 320) in reference pixels.
  const glm::vec2 position = FromWindow(glm::vec2(event.x, event.y) * windowSize_);
  const Owner owner{true, false, event.touchId, event.fingerId};
  int finger = FindOwner(owner);
  if (type == SDL_FINGERDOWN) {
    // With no number free the touch is dropped, and its later motion and release find no owner and
    // do nothing.
    if (finger < 0) finger = Claim(owner);
    if (finger >= 0) changes_.push_back({Change::Kind::Press, finger, position});
  } else if (finger >= 0 && type == SDL_FINGERMOTION) {
    changes_.push_back({Change::Kind::Move, finger, position});
  } else if (finger >= 0) {
    // A release carries no position to the input, so the move before it delivers where the finger
    // was lifted.
    changes_.push_back({Change::Kind::Move, finger, position});
    changes_.push_back({Change::Kind::Release, finger, position});
    owners_[finger] = {};
  }
  return true;
}

bool SdlInput::HandleMouseButton(const SDL_MouseButtonEvent& event) {
  if (event.which == SDL_TOUCH_MOUSEID) return false;  // made up from a touch, which is counted already
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  pointer_ = FromWindow({static_cast<float>(event.x), static_cast<float>(event.y)});
  // The pointer and any held touch move first, so the button change and the desktop touch's press
  // or release happen at the place of the click.
  changes_.push_back({Change::Kind::Pointer, -1, pointer_});
  if (const int button = MouseButtonIndex(event.button); button >= 0) {
    changes_.push_back({Change::Kind::MouseButton, button, pointer_, down});
  }
  if (desktopFinger_ >= 0) changes_.push_back({Change::Kind::Move, desktopFinger_, pointer_});
  if (event.button == SDL_BUTTON_LEFT) {
    leftHeld_ = down;
    UpdateDesktopTouch();
  }
  return true;
}

bool SdlInput::HandleMouseMotion(const SDL_MouseMotionEvent& event) {
  if (event.which == SDL_TOUCH_MOUSEID) return false;
  pointer_ = FromWindow({static_cast<float>(event.x), static_cast<float>(event.y)});
  changes_.push_back({Change::Kind::Pointer, -1, pointer_});
  if (desktopFinger_ >= 0) changes_.push_back({Change::Kind::Move, desktopFinger_, pointer_});
  return true;
}

bool SdlInput::HandleKey(const SDL_KeyboardEvent& event) {
  const SDL_Keycode key = event.keysym.sym;
  if (key == SDLK_SPACE) {
    // Repeats of a held key change nothing but still count as handled.
    if (!event.repeat) {
      spaceHeld_ = event.type == SDL_KEYDOWN;
      UpdateDesktopTouch();
    }
    return true;
  }
  if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
    // This is a flag, not a count: several presses before one poll press one button.
    if (event.type == SDL_KEYDOWN && !event.repeat) backPressed_ = true;
    return true;
  }
  return false;
}

// The desktop touch is down while the left button or Space is, and follows the mouse.
void SdlInput::UpdateDesktopTouch() {
  // Either one holds the same touch: with both down, letting go of the button leaves it pressed
  // until Space comes up too.
  const bool held = leftHeld_ || spaceHeld_;
  if (held && desktopFinger_ < 0) {
    desktopFinger_ = Claim({true, true, 0, 0});
    if (desktopFinger_ >= 0) changes_.push_back({Change::Kind::Press, desktopFinger_, pointer_});
  } else if (!held && desktopFinger_ >= 0) {
    changes_.push_back({Change::Kind::Release, desktopFinger_, pointer_});
    owners_[desktopFinger_] = {};
    desktopFinger_ = -1;
  }
}

// Touches are cancelled, not released, and the mouse buttons are reported up whether or not they
// were down. Clearing the owners makes a late motion or release of an old touch find nothing, and
// clearing the held flags lets the next press start a new desktop touch.
void SdlInput::ReleaseAll() {
  for (int finger = 0; finger < Input::kMaxFingers; ++finger) {
    if (owners_[finger].used) changes_.push_back({Change::Kind::Cancel, finger, pointer_});
    owners_[finger] = {};
  }
  for (int button = 0; button < Input::kMouseButtons; ++button) {
    changes_.push_back({Change::Kind::MouseButton, button, pointer_, false});
  }
  leftHeld_ = spaceHeld_ = false;
  desktopFinger_ = -1;
}

int SdlInput::FindOwner(const Owner& owner) const {
  for (int i = 0; i < Input::kMaxFingers; ++i) {
    const Owner& o = owners_[i];
    // Touch and finger ids are compared together, since two touch devices may use the same finger
    // id; `desktop` keeps the mouse's touch apart from a real one with ids 0.
    if (o.used && o.desktop == owner.desktop && o.touch == owner.touch && o.finger == owner.finger) return i;
  }
  return -1;
}

// The lowest free finger number; -1 when the game tracks no more fingers.
int SdlInput::Claim(const Owner& owner) {
  for (int i = 0; i < Input::kMaxFingers; ++i) {
    if (owners_[i].used) continue;
    owners_[i] = owner;
    return i;
  }
  return -1;
}

void SdlInput::Poll(long, Input& input) {
  // Changes are applied in order of arrival, so a press comes before its own moves and release.
  for (const Change& change : changes_) {
    switch (change.kind) {
      case Change::Kind::Press: input.PressFinger(change.finger, change.position); break;
      case Change::Kind::Move: input.MoveFinger(change.finger, change.position); break;
      case Change::Kind::Release: input.ReleaseFinger(change.finger); break;
      case Change::Kind::Cancel: input.CancelFinger(change.finger); break;
      case Change::Kind::MouseButton: input.SetMouseButton(change.finger, change.down); break;
      case Change::Kind::Pointer: input.SetPointerPosition(change.position); break;
    }
  }
  changes_.clear();
  // The flag is reset even when no button takes the press, so it does not carry over to a later
  // frame.
  if (!std::exchange(backPressed_, false)) return;
  if (const Button* pressed = PressBackButton(engine_); pressed && backPressed) backPressed(*pressed);
}

Button* PressBackButton(Engine& engine) {
  Button* top = nullptr;
  for (const auto& object : engine.objects()) {
    if (!object->activeInHierarchy()) continue;
    for (const auto& component : object->components()) {
      auto* button = dynamic_cast<Button*>(component.get());
      if (!button || !button->backKey || !button->interactable || !button->IsActiveAndEnabled()) continue;
      // On equal stacking order the button found first stays.
      if (!top || button->stackingOrder() > top->stackingOrder()) top = button;
    }
  }
  // The press waits until the loops are done, so whatever it does to the objects cannot disturb
  // them.
  if (top) top->Press();
  return top;
}

}  // namespace rp
