#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/input.h"

namespace rp {

// One scripted change to a finger, applied at the start of `frame`.
struct ScriptedTouch {
  enum class Action { Down, Move, Up };
  long frame;
  Action action;
  int finger;
  std::optional<glm::vec2> position;  // none: the centre of the screen (ignored by Up)
};

// Plays scripted finger changes into the input, each at its frame, in the order given for the
// same frame. A change whose frame has already passed is applied at the next poll.
class ScriptedTouchSource : public InputSource {
 public:
  ScriptedTouchSource(std::vector<ScriptedTouch> touches, glm::vec2 screenSize);
  void Poll(long frame, Input& input) override;

 private:
  void Apply(const ScriptedTouch& touch, Input& input) const;

  std::vector<ScriptedTouch> touches_;
  glm::vec2 centre_;
  size_t next_ = 0;
};

}  // namespace rp
