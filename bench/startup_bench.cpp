// Start-up as a player meets it: the game process started headless up to the main menu of the first
// level (one frame), beside a bare start of the same program that only prints its version. The goal
// is at most 1.5 times the bare start.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace rp {
namespace {

namespace fs = std::filesystem;

// The game sits beside the benchmark in the build folder.
fs::path GameProgram() { return fs::read_symlink("/proc/self/exe").parent_path() / "rollpath"; }

// Seconds from spawning the game to its exit; negative when it could not run or failed.
double TimeRun(std::vector<std::string> args) {
  args.insert(args.begin(), GameProgram().string());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  int status = 0;
  if (failed || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times.front() < 0 ? -1.0 : times[times.size() / 2];
}

// The two starts take turns, so a change in the machine's load meets both alike. One untimed turn
// comes first: the game's first run in a fresh user folder makes the folder and its save, which
// no later start pays, and both programs' files are in the page cache after it.
void BM_StartToMainMenu(benchmark::State& state) {
  const fs::path user = fs::temp_directory_path() / ("rollpath_start_" + std::to_string(getpid()));
  const std::vector<std::string> bareArgs = {"--version"};
  const std::vector<std::string> menuArgs = {"--headless", "--mute", "--scene",   "1",
                                             "--frames",   "1",      "--userdir", user.string()};
  constexpr int kTurns = 21;
  for (auto _ : state) {
    if (TimeRun(bareArgs) < 0 || TimeRun(menuArgs) < 0) return state.SkipWithError("the game did not run");
    std::vector<double> bareTimes, menuTimes;
    for (int i = 0; i < kTurns; ++i) {
      bareTimes.push_back(TimeRun(bareArgs));
      menuTimes.push_back(TimeRun(menuArgs));
    }
    const double bare = Median(bareTimes);
    const double menu = Median(menuTimes);
    if (bare < 0 || menu < 0) return state.SkipWithError("the game did not run");
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["main_menu_ms"] = menu * 1e3;
    state.counters["ratio"] = menu / bare;
  }
  fs::remove_all(user);
}
BENCHMARK(BM_StartToMainMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rp
