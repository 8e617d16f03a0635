#pragma once

#include <string>
#include <vector>

#include "app/runner/event_log.h"
#include "app/script/input_script.h"

namespace rp {

class GameSession;

// Carries out a script's non-touch commands (call, set, press, load, quit) at the start of their
// frames. What cannot be done at run time (no active component of the type, a value of the wrong
// kind) becomes an `error` event; the run goes on.
class ScriptPlayer {
 public:
  ScriptPlayer(const InputScript& script, std::string fileName, GameSession& session, EventLog& events);

  // Checks every command against the registry and the build list before the run; the message
  // names the file and line.
  static std::string Check(const InputScript& script, const std::string& fileName, const GameSession& session);

  void ApplyFrame(long frame);

 private:
  void Apply(const ScriptCommand& command);
  void Call(const ScriptCommand& command);
  void Set(const ScriptCommand& command);
  void Load(const ScriptCommand& command);
  void Fail(const ScriptCommand& command, const std::string& message);

  std::vector<const ScriptCommand*> commands_;
  size_t next_ = 0;
  std::string fileName_;
  GameSession& session_;
  EventLog& events_;
};

}  // namespace rp
