#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "app/runner/game_session.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

// What a player's progress holds after a frame, as the helper reports it.
struct Progress {
  long frame = -1;
  int32_t coins = 0, highest = 1;
  bool SameValues(const Progress& other) const { return coins == other.coins && highest == other.highest; }
};

// The helper's own writes at the start of each frame (inside it): a coin every frame, a level every
// 30th. The next frame's state follows from the last one.
Progress Next(const Progress& p) { return {p.frame + 1, p.coins + 1, p.highest + ((p.frame + 1) % 30 == 0 ? 1 : 0)}; }

// Writes progress into the store within the frame, before any other component runs.
class ProgressWriter : public Component {
 public:
  void OnFrame() override {
    PreferenceStore& prefs = engine().prefs();
    const Progress next =
        Next({engine().time().frameCount() - 1, prefs.GetInt("Coins"), prefs.GetInt("HighestIndex", 1)});
    prefs.SetInt("Coins", next.coins);
    prefs.SetInt("HighestIndex", next.highest);
  }
};

// The helper: starts from the save in `user` as the game does, plays a level and after every
// completed frame reports the stored progress on `report`, until it is killed.
[[noreturn]] void PlayUntilKilled(GameSession& session, const std::filesystem::path& user, int report) {
  Engine& engine = session.engine();
  engine.SetPrefs(PreferenceStore(user, engine.log()));
  engine.prefs().DeferSavesToFrameEnd();
  engine.CreateObject("Writer").AddComponent<ProgressWriter>();
  for (long frame = 0; frame < 100000; ++frame) {
    engine.RunFrame(1.0f / 60.0f);
    const PreferenceStore& prefs = engine.prefs();
    char line[64];
    const int size = std::snprintf(line, sizeof line, "%ld %d %d\n", engine.time().frameCount() - 1,
                                   prefs.GetInt("Coins"), prefs.GetInt("HighestIndex", 1));
    if (::write(report, line, static_cast<size_t>(size)) != size) break;
  }
  ::_exit(0);
}

// The last complete line the helper reported before it died.
Progress LastReport(int report, char first) {
  std::string text(1, first);
  char buffer[4096];
  for (ssize_t got; (got = ::read(report, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
  text.erase(text.rfind('\n') + 1);
  Progress last;
  std::istringstream lines(text);
  for (Progress p; lines >> p.frame >> p.coins >> p.highest;) last = p;
  return last;
}

int KillsToRun() {
  const char* soak = std::getenv("ROLLPATH_SOAK_KILLS");
  return soak && *soak ? std::atoi(soak) : 200;
}

TEST(KillTest, AGameKilledAtRandomMomentsLosesNothingOfTheFramesItFinished) {
  // In memory where the system has such a folder, so the many syncs stay quick; the kills are real.
  const char* tmp = std::getenv("TMPDIR");
  const std::string oldTmp = tmp ? tmp : "";
  if (std::filesystem::is_directory("/dev/shm")) ::setenv("TMPDIR", "/dev/shm", 1);
  testing::TempFolder folder;
  if (tmp) ::setenv("TMPDIR", oldTmp.c_str(), 1);
  if (!tmp) ::unsetenv("TMPDIR");
  const std::filesystem::path user = folder.path() / "user";
  EventLog events;
  GameSession session({ROLLPATH_SOURCE_DIR "/content", {}, 0x5eed, nullptr}, events);
  ASSERT_TRUE(session.Start(1));
  std::mt19937 random(static_cast<unsigned>(::getpid()));
  const int kills = KillsToRun();
  int survived = 0;
  Progress saved;
  for (int kill = 0; kill < kills; ++kill) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t helper = ::fork();
    ASSERT_GE(helper, 0);
    if (helper == 0) {
      ::close(pipeEnds[0]);
      PlayUntilKilled(session, user, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    char first;
    ASSERT_EQ(::read(pipeEnds[0], &first, 1), 1) << "the helper finished no frame";
    ::usleep(std::uniform_int_distribution<unsigned>(0, 4000)(random));
    ::kill(helper, SIGKILL);
    ::waitpid(helper, nullptr, 0);
    Progress reported = LastReport(pipeEnds[0], first);
    ::close(pipeEnds[0]);
    // Killed while frame 0's line was half written: frame 0 was still running in the helper's view.
    if (reported.frame < 0) reported = {-1, saved.coins, saved.highest};

    Log log;
    int errors = 0;
    log.AddSink([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
    const PreferenceStore next(user, log);
    const Progress onDisk{reported.frame, next.GetInt("Coins"), next.GetInt("HighestIndex", 1)};
    // The frame that was running may have been saved already: its writes are there or not, never half.
    const bool lastFrame = onDisk.SameValues(reported) || onDisk.SameValues(Next(reported));
    const bool neverBack = onDisk.coins >= saved.coins && onDisk.highest >= saved.highest;
    const bool whole = errors == 0 && std::filesystem::file_size(std::filesystem::exists(user / "prefs.json")
                                                                     ? user / "prefs.json"
                                                                     : user / "prefs.json.bak") > 0;
    survived += lastFrame && neverBack && whole;
    EXPECT_TRUE(lastFrame && neverBack && whole)
        << "kill " << kill << ": reported frame " << reported.frame << " coins " << reported.coins << " highest "
        << reported.highest << ", on disk coins " << onDisk.coins << " highest " << onDisk.highest << ", " << errors
        << " errors";
    saved = onDisk;
  }
  EXPECT_EQ(survived, kills);
  EXPECT_GT(saved.coins, kills) << "the helpers played on from each other's saves";
  RecordProperty("kills", std::to_string(survived) + " of " + std::to_string(kills) + " survived with nothing lost");
  std::printf("kills survived with nothing lost: %d of %d\n", survived, kills);
}

}  // namespace
}  // namespace rp
