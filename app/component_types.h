#pragma once

namespace rp {

class ComponentRegistry;

// Every component type that scene files may name: the engine's own and the game's.
void RegisterAllComponents(ComponentRegistry& registry);

}  // namespace rp
