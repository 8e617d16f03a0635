/*
 * Plays the commands of a script that are not touches. Check runs first, before any frame, and
 * finds unknown types, members and scenes; ApplyFrame then walks the commands in order and hands
 * each one to the method for its kind. Call and Set use their registry lookups without testing
 * them, so they depend on Check having passed for the same script and session. What only shows
 * while playing goes through Fail into the event log.
 */
#include "app/runner/script_player.h"

#include <algorithm>
#include <charconv>

#include "app/runner/game_session.h"
#include "platform/scene_io/component_lookup.h"
#include "platform/scene_io/json_depth.h"
#include "platform/scene_io/load_context.h"
#include "platform/scene_io/scene_error.h"
#include "platform/ui/button.h"

namespace rp {
namespace {

bool IsTouch(ScriptCommand::Kind kind) {
  return kind == ScriptCommand::Kind::Down || kind == ScriptCommand::Kind::Move || kind == ScriptCommand::Kind::Up;
}

struct Target {
  std::string type, member;
};

// "Ball.Jump" gives type "Ball" and member "Jump". Without a dot the whole text becomes the type
// and the member stays empty.
Target SplitTarget(const std::string& target) {
  const size_t dot = target.find('.');
  return {target.substr(0, dot), dot == std::string::npos ? "" : target.substr(dot + 1)};
}

// Takes the first match in object order, so with several active components of the type only that
// one is affected. The type must match exactly; a derived type does not count.
Component* FirstActive(Engine& engine, const TypeInfo& type) {
  for (const auto& object : engine.objects()) {
    if (Component* c = FindExactType(*object, type.type, ComponentState::ActiveAndEnabled)) return c;
  }
  return nullptr;
}

// The first object in object order of that name that is active and has an active, interactable button.
Button* PressableButton(const Engine& engine, std::string_view name) {
  for (const auto& object : engine.objects()) {
    if (object->name() != name || !object->activeInHierarchy()) continue;
    for (const auto& c : object->components()) {
      auto* button = dynamic_cast<Button*>(c.get());
      if (button && button->IsActiveAndEnabled() && button->interactable) return button;
    }
  }
  return nullptr;
}

// A number is a build index, anything else a scene name; both must be in the build list.
std::string CheckLoad(const std::string& target, const GameSession& session) {
  SceneChoice choice{std::nullopt, target};
  // "7" is a build index, while "Level 7" holds other characters and stays a name.
  if (std::all_of(target.begin(), target.end(), ::isdigit)) {
    int index = 0;
    // The text is all digits here, so a number such as 99999999999 fails because it does not fit
    // an int.
    if (std::from_chars(target.data(), target.data() + target.size(), index).ec != std::errc())
      return "build index " + Shortened(target) + " is not in the build list";
    choice.index = index;
  }
  std::string error;
  return session.Resolve(choice, error) ? std::string() : error;
}

// Returns an empty string when nothing is wrong. A `press` passes unchecked, since which buttons
// are active is only known at its frame.
std::string CheckCommand(const ScriptCommand& command, const GameSession& session) {
  using Kind = ScriptCommand::Kind;
  if (command.kind == Kind::Call || command.kind == Kind::Set) {
    const Target target = SplitTarget(command.target);
    const TypeInfo* type = session.registry().Find(target.type);
    if (!type) return "unknown component type \"" + Shortened(target.type) + "\"";
    if (command.kind == Kind::Call && !type->FindOperation(target.member)) {
      return type->name + " has no operation \"" + Shortened(target.member) + "\"";
    }
    if (command.kind == Kind::Set && !type->FindField(target.member)) {
      return type->name + " has no field \"" + Shortened(target.member) + "\"";
    }
  }
  if (command.kind == Kind::Load) return CheckLoad(command.target, session);
  return {};
}

}  // namespace

// Keeps pointers into `script.commands`, so the script must outlive the player and its vector must
// not change meanwhile. Touches are left out here; TouchesOf picks them for the touch source.
ScriptPlayer::ScriptPlayer(const InputScript& script, std::string fileName, GameSession& session, EventLog& events)
    : fileName_(std::move(fileName)), session_(session), events_(events) {
  for (const auto& command : script.commands) {
    if (!IsTouch(command.kind)) commands_.push_back(&command);
  }
}

std::string ScriptPlayer::Check(const InputScript& script, const std::string& fileName, const GameSession& session) {
  for (const auto& command : script.commands) {
    if (std::string problem = CheckCommand(command, session); !problem.empty()) {
      return fileName + ":" + std::to_string(command.line) + ": " + problem;
    }
  }
  return {};
}

// Also runs commands of earlier frames that are still waiting. With commands at frames 3, 3 and 5,
// a call for frame 3 runs two and a call for frame 4 none. The index moves on before the command
// runs, so a failed command is not tried again.
void ScriptPlayer::ApplyFrame(long frame) {
  while (next_ < commands_.size() && commands_[next_]->frame <= frame) Apply(*commands_[next_++]);
}

void ScriptPlayer::Apply(const ScriptCommand& command) {
  switch (command.kind) {
    case ScriptCommand::Kind::Call: Call(command); break;
    case ScriptCommand::Kind::Set: Set(command); break;
    case ScriptCommand::Kind::Load: Load(command); break;
    case ScriptCommand::Kind::Quit: session_.engine().Quit(); break;
    case ScriptCommand::Kind::Press:
      if (Button* button = PressableButton(session_.engine(), command.target)) {
        button->Press();
      } else {
        Fail(command, "no active, interactable button on an active object named \"" + command.target + "\"");
      }
      break;
    default: break;
  }
}

// The component is looked up when the command runs, so an earlier command of the same frame can
// change which one is found.
void ScriptPlayer::Call(const ScriptCommand& command) {
  const Target target = SplitTarget(command.target);
  const TypeInfo& type = *session_.registry().Find(target.type);
  Component* component = FirstActive(session_.engine(), type);
  if (!component) return Fail(command, "no active " + type.name);
  const OperationInfo& operation = *type.FindOperation(target.member);
  session_.engine().Guard(*component, Hook::Operation, [&] { operation.call(*component); });
}

// Loads the JSON value through the field's own loader, then lets the context resolve what the
// loader left open. OnFieldsChanged comes last, so the component reacts to the finished value;
// after a SceneError it is not called.
void ScriptPlayer::Set(const ScriptCommand& command) {
  const Target target = SplitTarget(command.target);
  const TypeInfo& type = *session_.registry().Find(target.type);
  Component* component = FirstActive(session_.engine(), type);
  if (!component) return Fail(command, "no active " + type.name);
  LoadContext context(session_.engine().world(), nullptr, fileName_ + ":" + std::to_string(command.line));
  try {
    // ParseSet has already parsed this text once, so what can still go wrong here is mainly a
    // value that does not suit the field.
    type.FindField(target.member)->load(component, ParseJsonLimited(command.value), context);
    context.ResolveAll();
  } catch (const SceneError& e) {
    return Fail(command, e.message());
  }
  session_.engine().Guard(*component, Hook::Operation, [&] { component->OnFieldsChanged(); });
}

void ScriptPlayer::Load(const ScriptCommand& command) {
  Engine& engine = session_.engine();
  // The same digit test as in CheckLoad, so the scene requested is read the same way as the one
  // checked.
  if (std::all_of(command.target.begin(), command.target.end(), ::isdigit)) {
    int index = 0;
    const auto [end, error] =
        std::from_chars(command.target.data(), command.target.data() + command.target.size(), index);
    if (error != std::errc()) return Fail(command, "build index " + command.target + " is out of range");
    engine.RequestLoad(index);
  } else {
    engine.RequestLoad(command.target);
  }
}

void ScriptPlayer::Fail(const ScriptCommand& command, const std::string& message) {
  events_.Write(session_.engine().time().frameCount(), "error",
                {{"text", fileName_ + ":" + std::to_string(command.line) + ": " + message}});
}

}  // namespace rp
