/*
 * Forwards the trigger events its object receives to the active components of the parent object;
 * on an object without a parent they are dropped.
 */
#include "platform/physics/trigger_relay.h"

#include "platform/core/engine.h"

namespace rp {
namespace {

template <class Call>
void NotifyParent(const Component& relay, Hook hook, Call call) {
  SceneObject* parent = relay.object().parent();
  if (!parent) return;
  // By index: a handler may add components to the parent.
  const auto& components = parent->components();
  for (size_t i = 0; i < components.size(); ++i) {
    // Refers to the component itself, not its slot in the list, so it stays usable if the list
    // grows during the call.
    Component& c = *components[i];
    if (c.IsActiveAndEnabled()) relay.engine().Guard(c, hook, [&] { call(c); });
  }
}

}  // namespace

void TriggerRelay::OnTriggerEntered(Collider& other) {
  NotifyParent(*this, Hook::TriggerEntered, [&](Component& c) { c.OnTriggerEntered(other); });
}

void TriggerRelay::OnTriggerLeft(Collider& other) {
  NotifyParent(*this, Hook::TriggerLeft, [&](Component& c) { c.OnTriggerLeft(other); });
}

}  // namespace rp
