/*
 * Writes a played session as an input script that a headless run can replay. Open saves the stored
 * progress beside the script and writes the command for replaying it; Capture, BackPressed and the
 * focus handler then add lines, and Close ends the script with `quit`. The parser refuses frames
 * that go back, so script commands that are due are written before the touches or back press of a
 * frame.
 */
#include "app/sdl/input_recorder.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "app/cli/run_options.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/button.h"

namespace rp {
namespace {

// As short as reads back the same, so a replay touches the very same point.
std::string Number(float value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string At(int finger, glm::vec2 position) {
  return std::to_string(finger) + " " + Number(position.x) + " " + Number(position.y);
}

// Gives the script text for a command, or an empty string for kinds that are not copied.
std::string Replayed(const ScriptCommand& command) {
  switch (command.kind) {
    case ScriptCommand::Kind::Call: return "call " + command.target;
    case ScriptCommand::Kind::Set: return "set " + command.target + " " + command.value;
    case ScriptCommand::Kind::Press: return "press " + command.target;
    case ScriptCommand::Kind::Load: return "load " + command.target;
    default: return {};  // touches are recorded as the game saw them; the end is written last
  }
}

std::string SceneArgument(const SceneChoice& scene) {
  return scene.index ? std::to_string(*scene.index) : "\"" + scene.name + "\"";
}

}  // namespace

InputRecorder::InputRecorder(Engine& engine, const InputScript& played)
    : engine_(engine), played_(played), fingers_(Input::kMaxFingers) {}

// The handler made in Open captures `this`, so it must be gone before the recorder is. The engine
// therefore has to outlive the recorder.
InputRecorder::~InputRecorder() { engine_.focusLost.Unsubscribe(focusToken_); }

bool InputRecorder::Open(const std::filesystem::path& file, const RunOptions& options, double calendarTime,
                         std::string& error) {
  file_ = file;
  out_.open(file, std::ios::binary | std::ios::trunc);
  // The progress is copied as it stands at this call, so Open belongs before play changes it;
  // otherwise a replay starts from a different state.
  const std::filesystem::path save = file.string() + ".prefs.json";
  std::ofstream prefs(save, std::ios::binary | std::ios::trunc);
  nlohmann::json stored = nlohmann::json::object();
  for (const auto& [key, value] : engine_.prefs().Entries()) stored[key] = value;
  prefs << stored.dump() << "\n";
  if (!out_ || !prefs) {
    error = "cannot write the recording " + (out_ ? save : file).string();
    return false;
  }
  const std::string name = file.filename().string();
  // The seed and calendar time are spelled out so that the replay does not depend on defaults or
  // today's date. The cast drops fractions of a second.
  out_ << "# A Rollpath session recorded in a window. To replay it from the same saved progress:\n"
       << "#   mkdir replay && cp " << name << ".prefs.json replay/prefs.json\n"
       << "#   rollpath --headless --scene " << SceneArgument(options.scene) << " --seed "
       << options.seed.value_or(0x5eed) << " --calendar-time " << static_cast<int64_t>(calendarTime)
       << " --userdir replay --input " << name << "\n";
  // Losing focus comes from the window, so it is recorded as a call that a headless replay can
  // make itself.
  focusToken_ =
      engine_.focusLost.Subscribe([this] { Line(engine_.time().frameCount(), "call PauseOnFocusLoss.OnFocusLost"); });
  return true;
}

void InputRecorder::Line(long frame, std::string_view command) { out_ << frame << " " << command << "\n"; }

void InputRecorder::ScriptCommandsOf(long frame) {
  // `nextCommand_` only moves forward, so each command is copied once, with its own frame and not
  // the current one.
  for (; nextCommand_ < played_.commands.size() && played_.commands[nextCommand_].frame <= frame; ++nextCommand_) {
    const ScriptCommand& command = played_.commands[nextCommand_];
    if (const std::string text = Replayed(command); !text.empty()) Line(command.frame, text);
  }
}

void InputRecorder::BackPressed(const Button& button) {
  const long frame = engine_.time().frameCount();
  ScriptCommandsOf(frame);
  Line(frame, "press " + button.object().name());
}

void InputRecorder::Capture() {
  // The count has already moved past the frame just played: after frame 0 it is 1, and the lines
  // must say 0.
  const long frame = engine_.time().frameCount() - 1;
  ScriptCommandsOf(frame);
  const Input& input = engine_.input();
  for (int i = 0; i < input.TouchCount(); ++i) {
    const Touch& touch = input.GetTouch(i);
    // Other ids would index outside `fingers_`, and ParseFinger would refuse them on replay.
    if (touch.fingerId < 0 || touch.fingerId >= Input::kMaxFingers) continue;
    Finger& finger = fingers_[touch.fingerId];
    switch (touch.phase) {
      case TouchPhase::Began: Line(frame, "down " + At(touch.fingerId, touch.position)); break;
      case TouchPhase::Moved: Line(frame, "move " + At(touch.fingerId, touch.position)); break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended:
      case TouchPhase::Cancelled:
        // `up` takes no position in a script, so a last change is written as a move. A finger last
        // seen at (10, 10) and lifted at (14, 10) gives "move 1 14 10" and then "up 1" for finger
        // 1.
        if (touch.position != finger.position) Line(frame, "move " + At(touch.fingerId, touch.position));
        Line(frame, "up " + std::to_string(touch.fingerId));
        break;
    }
    finger.position = touch.position;
  }
}

bool InputRecorder::Close(std::string& error) {
  Line(engine_.time().frameCount(), "quit");
  out_.close();
  // Closing flushes what is still buffered, and the stream keeps earlier failures, so this one
  // test covers every line written since Open.
  if (out_.fail()) {
    error = "cannot write the recording " + file_.string();
    return false;
  }
  return true;
}

}  // namespace rp
