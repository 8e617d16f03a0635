#pragma once

#include <SDL2/SDL_events.h>

#include <array>
#include <functional>
#include <vector>

#include "app/sdl/letterbox.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace rp {

class Button;

// The window's touches, mouse and keys as the game's input. Touches are touches; the left mouse
// button and Space together make one more touch, so a desktop plays like a phone. Mouse events
// that SDL makes up from touches are left out, so a tap is not seen twice. Positions are in
// reference pixels, mapped through the same letterbox as the drawing. Escape and the phone's back
// button press the topmost back-key button.
//
// Events arrive between frames (Handle); the changes are kept and applied when the engine polls,
// after it has aged last frame's touches, so a press and release between two frames still shows.
class SdlInput : public InputSource {
 public:
  SdlInput(Engine& engine, glm::vec2 windowSize);

  // Takes the pointer, touch, key and window-size events; false for an event it has no use for.
  bool Handle(const SDL_Event& event);
  // Lets go of everything held, for when the window stops seeing the keys and buttons come up.
  void ReleaseAll();
  void Poll(long frame, Input& input) override;

  // Told of each button the back key pressed (a session recorder listens); may be empty.
  std::function<void(const Button&)> backPressed;

 private:
  struct Change {
    enum class Kind { Press, Move, Release, Cancel, MouseButton, Pointer } kind;
    int finger = -1;  // the mouse button for MouseButton
    glm::vec2 position{0.0f, 0.0f};
    bool down = false;
  };
  // Which device finger holds each of the game's finger numbers.
  struct Owner {
    bool used = false;
    bool desktop = false;
    SDL_TouchID touch = 0;
    SDL_FingerID finger = 0;
  };

  bool HandleFinger(const SDL_TouchFingerEvent& event, Uint32 type);
  bool HandleMouseButton(const SDL_MouseButtonEvent& event);
  bool HandleMouseMotion(const SDL_MouseMotionEvent& event);
  bool HandleKey(const SDL_KeyboardEvent& event);
  void UpdateDesktopTouch();
  int FindOwner(const Owner& owner) const;
  int Claim(const Owner& owner);
  glm::vec2 FromWindow(glm::vec2 windowPoint) const { return ToReference(letterbox_, windowPoint); }

  Engine& engine_;
  glm::vec2 windowSize_;
  Letterbox letterbox_;
  std::array<Owner, Input::kMaxFingers> owners_{};
  std::vector<Change> changes_;
  glm::vec2 pointer_{0.0f, 0.0f};
  bool leftHeld_ = false, spaceHeld_ = false;
  int desktopFinger_ = -1;
  bool backPressed_ = false;
};

// Presses the topmost active, interactable button marked as the back key and returns it; null
// when there is none.
Button* PressBackButton(Engine& engine);

}  // namespace rp
