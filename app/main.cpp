#include <SDL2/SDL.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "app/autoplay/level_runs.h"
#include "app/check/content_check.h"
#include "app/cli/run_options.h"
#include "app/component_types.h"
#include "app/runner/headless_runner.h"
#include "app/sdl/windowed_runner.h"
#include "app/user_folder.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/state_dump.h"

namespace {

// A game run fills 1.4 to 1.7 MB of heap before its first frame (a shipped level to its main
// menu), most of it in small blocks: taking the first 1.5 MB of pages in one call costs much less
// than a page fault each. Past that, pages come one fault at a time as before; the blocks the game
// asks for, and what it does with them, stay the same.
constexpr size_t kHeapReserve = 1536 * 1024;

void ReserveHeap() {
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
  // The reserve comes from the heap itself and stays there when freed, for the blocks after it.
  mallopt(M_MMAP_THRESHOLD, 4 * kHeapReserve);
  mallopt(M_TRIM_THRESHOLD, 8 * kHeapReserve);
  void* block = std::malloc(kHeapReserve);
  if (!block) return;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + kHeapReserve) & ~(page - 1);
  madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
  std::free(block);
#endif
}

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
  const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok;
}

// The demo waits out the loading scene, closes the calendar, presses Play on the main menu, and
// rolls once the start camera has swung round; then it takes a picture of the last frame.
constexpr long kDemoFrames = 400;
constexpr const char* kDemoScript =
    "# the headless demo that runs when there is no display\n"
    "150 press CloseButton\n"
    "151 press PlayButton\n"
    "310 down\n";

int RunDemo(rp::RunOptions options) {
  // The user's own save folder, not a shared temp folder whose names anyone could claim first.
  const std::filesystem::path folder = options.userdir.empty() ? rp::DefaultUserFolder() : options.userdir;
  std::error_code ignored;
  rp::CreatePrivateFolders(folder, ignored);
  options.headless = true;
  options.frames = options.frames.value_or(kDemoFrames);
  if (options.input.empty()) {
    options.input = folder / "rollpath-demo.txt";
    std::ofstream(options.input) << kDemoScript;
  }
  if (options.screenshot.empty()) options.screenshot = folder / "rollpath-demo.png";
  const int code = rp::RunHeadless(options, std::cout, std::cerr, rp::RunEnd::LeaveToExit);
  if (code == 0) std::cout << "rollpath: the last frame of the demo is in " << options.screenshot.string() << "\n";
  return code;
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
  if (options.check) {
    return rp::RunContentCheck(options.content.empty() ? rp::DefaultContentFolder() : options.content, std::cout);
  }
  if (options.autoplay && (options.allLevels || !options.report.empty())) {
    return rp::RunAutoplayReport(options, std::cout, std::cerr);
  }
  ReserveHeap();
  if (options.headless) return rp::RunHeadless(options, std::cout, std::cerr, rp::RunEnd::LeaveToExit);
  if (HasDisplay()) return rp::RunWindowed(options, std::cout, std::cerr);
  std::cout << "rollpath: no display found; running a short headless demo instead of the window\n";
  return RunDemo(options);
}
