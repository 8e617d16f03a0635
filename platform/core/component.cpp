/*
 * Connects a component to the world and engine behind its object: enabling goes to World, errors
 * to the log and routines to the runner. Most of it needs an attached object, as object_ is
 * followed unchecked; FramePoolOf is the exception and returns null instead.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/world.h"

namespace rp {

std::string_view HookName(Hook hook) {
  switch (hook) {
    case Hook::Created: return "created";
    case Hook::Enabled: return "enabled";
    case Hook::Disabled: return "disabled";
    case Hook::FirstFrame: return "first frame";
    case Hook::Frame: return "frame";
    case Hook::PhysicsStep: return "physics step";
    case Hook::TriggerEntered: return "trigger entered";
    case Hook::TriggerLeft: return "trigger left";
    case Hook::ContactBegan: return "contact began";
    case Hook::Removed: return "removed";
    case Hook::SceneLoaded: return "scene loaded";
    case Hook::Routine: return "routine";
    case Hook::Operation: return "operation";
  }
  return "hook";
}

RoutineFramePool* FramePoolOf(const Component& owner) {
  Engine* engine = owner.object_ ? owner.object_->world().engine() : nullptr;
  return engine ? &engine->routines().framePool() : nullptr;
}

World& Component::world() const { return object_->world(); }

bool Component::IsActiveAndEnabled() const { return live_; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the world is told, so a nested call with the same value returns at the check above
  // instead of enabling or disabling twice.
  enabled_ = enabled;
  if (enabled) {
    world().Enable(*this);
  } else {
    world().Disable(*this);
  }
}

void Component::LogError(std::string_view message) const {
  engine().log().Error(object().Path() + ": " + std::string(message));
}

void Component::StartRoutine(Routine routine) {
  if (!live_) return;  // like the engine's own: an inactive component runs no routines
  Engine& e = engine();
  // The runner gets the owner's handle, not a pointer, and the current game time as the start.
  e.routines().Start(handle_, std::move(routine), e.time().time());
}

}  // namespace rp
