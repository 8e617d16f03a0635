#pragma once

#include <typeindex>

#include "platform/core/scene_object.h"

namespace rp {

enum class ComponentState { Any, ActiveAndEnabled };

// The first component on `object` of exactly `type`, not of a type derived from it, in `state`;
// null when there is none. Scene data names exact types, so a subclass must not stand in.
Component* FindExactType(const SceneObject& object, std::type_index type, ComponentState state = ComponentState::Any);

}  // namespace rp
