#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/script/input_script.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace rp {

class Button;
struct RunOptions;

// Writes a windowed session as an input script that `--input` plays back with the same result:
// the touches the game saw in each frame, the back key's presses, focus losses, and the commands
// of the script the session itself played. The first lines say how to replay it. The session
// must advance by the fixed frame time of a headless run for the replay to match.
class InputRecorder {
 public:
  InputRecorder(Engine& engine, const InputScript& played);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // False, with `error` naming the file, when it cannot be written.
  bool Open(const std::filesystem::path& file, const RunOptions& options, double calendarTime, std::string& error);
  // After each frame: what the game saw in the frame just run.
  void Capture();
  void BackPressed(const Button& button);
  // The run has ended; false when the file could not be written in full.
  bool Close(std::string& error);

 private:
  struct Finger {
    glm::vec2 position{0.0f, 0.0f};  // where the game last saw it
  };

  void Line(long frame, std::string_view command);
  void ScriptCommandsOf(long frame);

  Engine& engine_;
  const InputScript& played_;
  size_t nextCommand_ = 0;
  std::filesystem::path file_;
  std::ofstream out_;
  std::vector<Finger> fingers_;
  uint64_t focusToken_ = 0;
};

}  // namespace rp
