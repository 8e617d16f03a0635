#pragma once

#include "platform/scene_io/describe.h"

namespace rp {

class ComponentRegistry;
class Engine;

// A snapshot of the running game: clock, scene, preferences and every object with its
// described fields. The same run gives the same text.
Json DumpState(Engine& engine, const ComponentRegistry& registry);

// The reference of every registered component type, in Markdown.
std::string ComponentsMarkdown(const ComponentRegistry& registry);

}  // namespace rp
