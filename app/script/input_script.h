#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/scripted_touch_source.h"

#include <glm/vec2.hpp>

namespace rp {

// One line of an input script. The format is described in docs/cli.md.
struct ScriptCommand {
  enum class Kind { Down, Move, Up, Call, Set, Press, Load, Quit };
  long frame;  // applies at the start of this 0-based frame
  Kind kind;
  int line;
  int finger = 0;
  std::optional<glm::vec2> position;  // none on `down`: the caller's screen centre
  std::string target;                 // TYPE.OPERATION, TYPE.FIELD, button name, or scene index or name as written
  std::string value;                  // JSON text for `set`
};

struct InputScript {
  std::vector<ScriptCommand> commands;  // in file order
};

struct ParsedScript {
  InputScript script;
  std::string error;  // "FILE:LINE: message"; empty on success
};

ParsedScript ParseInputScript(std::string_view text, std::string_view fileName);
// Reads a regular file of at most kMaxInputScriptBytes.
ParsedScript LoadInputScript(const std::filesystem::path& file);
inline constexpr long kMaxInputScriptBytes = 64L << 20;

// The script's touch commands, for a ScriptedTouchSource.
std::vector<ScriptedTouch> TouchesOf(const InputScript& script);

}  // namespace rp
