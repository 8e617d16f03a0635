#include <SDL2/SDL.h>

#include <cstdlib>
#include <iostream>
#include <vector>

#include "app/cli/run_options.h"
#include "app/component_types.h"
#include "app/runner/headless_runner.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/state_dump.h"

namespace {

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
  const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const rp::ParsedCommandLine parsed = rp::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::cerr << "rollpath: " << parsed.error << "\nTry 'rollpath --help'.\n";
    return 2;
  }
  const rp::RunOptions& options = parsed.options;
  if (options.help) {
    std::cout << rp::UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "rollpath " << ROLLPATH_VERSION << "\n";
    return 0;
  }
  if (options.listComponents) {
    rp::ComponentRegistry registry;
    rp::RegisterAllComponents(registry);
    std::cout << rp::ComponentsMarkdown(registry);
    return 0;
  }
  if (!options.headless) {
    std::cout << (HasDisplay() ? "rollpath: the window front end is not part of this build yet; running headless\n"
                               : "rollpath: no display found; running headless\n");
  }
  return rp::RunHeadless(options, std::cout, std::cerr);
}
