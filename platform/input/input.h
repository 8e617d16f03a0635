#pragma once

#include <array>
#include <functional>
#include <optional>

#include <glm/vec2.hpp>

namespace rp {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int fingerId;
  TouchPhase phase;
  glm::vec2 position;
};

// The input state game code reads during a frame. An input source fills it at the start of each
// frame, after BeginFrame.
//
// A finger has at most one touch. Changes made to a finger within one frame are merged into the
// phase the game sees, with one exception: a touch that goes down and up in the same frame shows
// Began that frame and Ended (or Cancelled) the next, so a quick tap is never lost. A finger put
// down again in the frame its touch shows Ended carries on with that touch, as Moved.
// Fingers outside 0..kMaxFingers-1 are ignored: a device may report more than the game tracks.
class Input {
 public:
  static constexpr int kMaxFingers = 10;
  static constexpr int kMouseButtons = 3;

  int TouchCount() const { return count_; }
  // Touches are in the order their fingers went down. Throws std::out_of_range past TouchCount().
  const Touch& GetTouch(int index) const;
  bool MouseButton(int button) const;  // 0 left, 1 right, 2 middle; false for any other
  // Follows the first touch; stays where it was when no finger is down.
  glm::vec2 PointerPosition() const;
  bool IsPointerOverUi() const;  // false when no query is set
  void SetPointerOverUiQuery(std::function<bool(glm::vec2)> query) { overUi_ = std::move(query); }

  // Used by input sources.
  void BeginFrame();
  void PressFinger(int finger, glm::vec2 position);
  void MoveFinger(int finger, glm::vec2 position);
  void ReleaseFinger(int finger) { EndFinger(finger, TouchPhase::Ended); }
  void CancelFinger(int finger) { EndFinger(finger, TouchPhase::Cancelled); }
  void SetMouseButton(int button, bool down);
  void SetPointerPosition(glm::vec2 position) { pointer_ = position; }

 private:
  struct Slot {
    Touch touch;
    std::optional<TouchPhase> endNextFrame;  // set when the touch ended in the frame it began
  };
  Slot* Find(int finger);
  void EndFinger(int finger, TouchPhase phase);

  std::array<Slot, kMaxFingers> slots_{};
  int count_ = 0;
  std::array<bool, kMouseButtons> mouse_{};
  glm::vec2 pointer_{0.0f, 0.0f};
  std::function<bool(glm::vec2)> overUi_;
};

// Fills the input at the start of each frame (a window's events, a script).
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(long frame, Input& input) = 0;
};

}  // namespace rp
