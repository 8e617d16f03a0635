/*
 * Plays random input scripts against the shipped scenes and expects each run to end with exit code
 * 0. A session opened in the test process gathers scene names, button names, operations and
 * fields; MonkeyScript turns a seed into script text drawn from them; PlayMonkey runs that script
 * headless in a forked child and gets the exit code back over a pipe. The text depends only on
 * seed, scene and frame count, so a failing seed's script can be built again for the report.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/game_session.h"
#include "app/runner/headless_runner.h"
#include "platform/ui/button.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

// What a monkey can aim at in the shipped game: the scenes, the buttons each one shows, and every
// operation and field of every component type.
struct Targets {
  std::vector<std::string> scenes;
  std::vector<std::vector<std::string>> buttons;  // by build index
  std::vector<std::string> calls, fields;

  Targets() {
    EventLog events;
    GameSession session({ROLLPATH_SOURCE_DIR "/content", {}, 1, nullptr}, events);
    for (int i = 0; i < session.scenes().SceneCount(); ++i) {
      scenes.push_back(session.scenes().SceneName(i));
      session.Start(i);
      // Added even for a scene without buttons, so that the list stays in step with the build
      // index; MonkeyScript checks for an empty entry before it picks from one.
      buttons.emplace_back();
      for (const auto& object : session.engine().objects()) {
        if (object->Find<Button>()) buttons.back().push_back(object->name());
      }
    }
    for (const TypeInfo& type : session.registry().types()) {
      for (const auto& operation : type.operations) calls.push_back(type.name + "." + operation.name);
      for (const auto& field : type.fields) fields.push_back(type.name + "." + field.name);
    }
  }
};

const Targets& ShippedTargets() {
  // Built on first use and then kept, so the scenes are started once to collect the names and not
  // once per script.
  static const Targets targets;
  return targets;
}

// A random script: touches anywhere (finite), presses of the scene's buttons, loads, calls and sets.
std::string MonkeyScript(unsigned seed, int scene, long frames) {
  const Targets& t = ShippedTargets();
  std::mt19937 random(seed);
  // Picks one element, each equally likely. The list must not be empty, because size() - 1 would
  // wrap round to the largest size_t.
  auto pick = [&](const auto& list) { return list[std::uniform_int_distribution<size_t>(0, list.size() - 1)(random)]; };
  const std::vector<std::string> coordinates{"0", "360", "-5", "1e-50", "1e30", "640.5", "1279", "99999"};
  const std::vector<std::string> values{"0",           "-1",   "1",           "3.5",        "1e9",
                                        "-2147483649", "\"\"", "\"Level 2\"", "true",       "null",
                                        "[]",          "{}",   "[1, 2, 3]",   "{\"x\": 1}", "\"Ball\""};
  std::ostringstream script;
  // Follows whether finger 0 is down, since the parser refuses a script that puts a finger down
  // twice or moves one that is up.
  bool down = false;
  // Steps of 1 to 8 keep the frames rising, as the parser requires, and below the end of the run:
  // 180 frames give between 23 and 179 steps, some of which write nothing.
  for (long frame = 1; frame < frames; frame += std::uniform_int_distribution<long>(1, 8)(random)) {
    switch (std::uniform_int_distribution<int>(0, 5)(random)) {
      case 0:
        script << frame << (down ? " up\n" : " down " + pick(coordinates) + " " + pick(coordinates) + "\n");
        down = !down;
        break;
      case 1:
        if (down) script << frame << " move " << pick(coordinates) << " " << pick(coordinates) << "\n";
        break;
      case 2:
        if (!t.buttons[scene].empty()) script << frame << " press " << pick(t.buttons[scene]) << "\n";
        break;
      case 3:
        // A scene can be loaded by name or by build index, so an odd draw writes a name and an
        // even one an index.
        script << frame << " load " << (random() % 2 ? pick(t.scenes) : std::to_string(random() % t.scenes.size()))
               << "\n";
        break;
      case 4: script << frame << " call " << pick(t.calls) << "\n"; break;
      case 5: script << frame << " set " << pick(t.fields) << " " << pick(values) << "\n"; break;
    }
  }
  return script.str();
}

// Plays one seed in a process of its own, so a crash is reported with its seed instead of ending
// the test run. Returns the run's exit code, or -1 when it died.
int PlayMonkey(unsigned seed, int scene, long frames) {
  testing::TempFolder folder;
  const auto script = folder.Write("monkey.txt", MonkeyScript(seed, scene, frames));
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  const pid_t child = ::fork();
  // The child must not return into the test framework. It leaves through _exit, which also skips
  // exit handlers and the flushing of stdio buffers copied from the parent.
  if (child == 0) {
    ::close(ends[0]);
    RunOptions options;
    options.headless = true;
    options.scene = {scene, ""};
    options.frames = frames;
    options.input = script;
    options.userdir = folder.path() / "user";
    options.events = folder.path() / "events.jsonl";
    options.dump = folder.path() / "dump.json";
    std::ostringstream out, err;
    const char code = static_cast<char>(RunHeadless(options, out, err));
    ::_exit(::write(ends[1], &code, 1) == 1 ? 0 : 3);
  }
  ::close(ends[1]);
  char code = -1;
  // The parent has closed its own write end by now, so a child that dies without writing gives end
  // of file here instead of a read that waits for good.
  const bool finished = ::read(ends[0], &code, 1) == 1;
  ::close(ends[0]);
  ::waitpid(child, nullptr, 0);
  return finished ? code : -1;
}

TEST(MonkeyTest, RandomScriptsOnEveryShippedSceneNeverCrash) {
  const char* soak = std::getenv("ROLLPATH_MONKEY_SEEDS");
  const unsigned seeds = soak && *soak ? static_cast<unsigned>(std::atoi(soak)) : 30;
  const int scenes = static_cast<int>(ShippedTargets().scenes.size());
  unsigned clean = 0;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    // Takes the scenes in turn: with 4 scenes, seeds 1 to 5 play build indices 1, 2, 3, 0 and 1.
    const int scene = static_cast<int>(seed % static_cast<unsigned>(scenes));
    const int code = PlayMonkey(seed, scene, 180);
    clean += code == 0;
    EXPECT_EQ(code, 0) << "monkey seed " << seed << " on build index " << scene << (code < 0 ? " crashed" : " failed")
                       << "; its script:\n"
                       << MonkeyScript(seed, scene, 180);
  }
  std::printf("monkey seeds with no crash: %u of %u\n", clean, seeds);
  RecordProperty("monkey_seeds", std::to_string(clean) + " of " + std::to_string(seeds));
}

}  // namespace
}  // namespace rp
