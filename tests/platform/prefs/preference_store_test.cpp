/*
 * Checks a store of integer preferences against real files in a temporary folder: what it loads,
 * writes, logs and leaves on disk. The fixture collects the log lines, so a test can tell a silent
 * run from a reported problem, and opening a second store on the same folder stands for the next
 * start of the game. Tests plant or damage files by hand, open a store on them, and compare its
 * entries, the log and the neighbouring .bak, .tmp and .damaged files with what is expected.
 * Parameterised suites repeat the same steps over damaged texts, leftovers of a crash and blocked
 * paths.
 */
#include "platform/prefs/preference_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace rp {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class PreferenceStoreTest : public ::testing::Test {
 protected:
  PreferenceStoreTest() {
    // The text arrives as a view, so it is copied to be kept past the call. The sink holds this,
    // which works because the log and the lines belong to the same fixture.
    log.AddSink([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
  }

  // Reads the folder anew at each call, so the store returned knows only what is on disk at that
  // moment.
  PreferenceStore Open() { return PreferenceStore(folder.path(), log); }
  std::string PathOf(const std::string& name) const { return (folder.path() / name).string(); }
  bool Exists(const std::string& name) const { return fs::exists(folder.path() / name); }
  // Both parse and at throw, on broken text or an absent key, so a test fails here instead of
  // comparing an invented value.
  int32_t StoredValue(const std::string& key) const { return nlohmann::json::parse(folder.Read("prefs.json")).at(key); }

  // True when one line of `level` contains every part.
  bool Logged(LogLevel level, std::initializer_list<std::string_view> parts) const {
    // The parts may stand in any order and may overlap. The path of prefs.json is also found
    // inside the longer path of prefs.json.bak.
    for (const auto& [lineLevel, text] : lines) {
      bool all = lineLevel == level;
      for (std::string_view part : parts) all = all && text.find(part) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  size_t CountOf(LogLevel level) const {
    size_t count = 0;
    for (const auto& line : lines) count += line.first == level;
    return count;
  }

  TempFolder folder;
  Log log;
  std::vector<std::pair<LogLevel, std::string>> lines;
};

// Readers that show a value every frame trust the number while it stays, so it moves with every
// change of a value and only then, and no two stores that may differ share one.
TEST_F(PreferenceStoreTest, TheRevisionMovesWithEveryChangeOfAValueAndOnlyThen) {
  PreferenceStore store;
  // A new store does not start at 0, so a reader can use 0 for "nothing seen yet".
  const uint64_t fresh = store.revision();
  EXPECT_NE(fresh, 0u);
  store.SetInt("Coins", 5);
  const uint64_t set = store.revision();
  EXPECT_NE(set, fresh) << "a new key";
  store.SetInt("Coins", 5);
  EXPECT_EQ(store.revision(), set) << "the value it already held";
  store.SetInt("Coins", 6);
  EXPECT_NE(store.revision(), set) << "a new value";
  // A counter that began at the same number in each store would fail here: the numbers have to
  // differ between stores as well as within one.
  EXPECT_NE(PreferenceStore().revision(), PreferenceStore().revision()) << "two empty stores";

  const uint64_t before = store.revision();
  PreferenceStore moved = std::move(store);
  EXPECT_EQ(moved.revision(), before) << "the values went with the number";
  // The emptied store needs a new number, or a reader that remembers the old one would go on
  // showing values that have left.
  EXPECT_NE(store.revision(), before) << "the store left without its values";  // NOLINT(bugprone-use-after-move)
  PreferenceStore other;
  other.SetInt("Coins", 1);
  const uint64_t otherBefore = other.revision();
  // Move assignment follows the same rule as the move constructor: the target takes over the
  // number and the source gets a new one.
  moved = std::move(other);
  EXPECT_EQ(moved.revision(), otherBefore);
  EXPECT_NE(other.revision(), otherBefore);  // NOLINT(bugprone-use-after-move)
}

TEST_F(PreferenceStoreTest, ValuesSurviveReopen) {
  {
    PreferenceStore store = Open();
    store.SetInt("Coins", 120);
    store.SetInt("max", kMax);
    store.SetInt("min", kMin);
    store.SetInt("", -1);
    store.SetInt("Coins", 121);
    EXPECT_TRUE(store.Save());
  }
  // The writing store is gone by now, so these values can come only from the file. The two limits
  // show that the whole 32-bit range survives the trip through text.
  PreferenceStore reopened = Open();
  const PreferenceStore::Map expected{{"", -1}, {"Coins", 121}, {"max", kMax}, {"min", kMin}};
  EXPECT_EQ(reopened.Entries(), expected);
  EXPECT_EQ(reopened.FilePath(), folder.path() / "prefs.json");
  EXPECT_TRUE(lines.empty());
}

TEST_F(PreferenceStoreTest, FileTextDoesNotDependOnSetOrder) {
  TempFolder other;
  PreferenceStore first = Open();
  PreferenceStore second(other.path(), log);
  // The value is the character code of the key, 97 for "a", so both stores hold the same pairs and
  // differ only in the order of the calls.
  for (const char* key : {"b", "a", "c"}) first.SetInt(key, key[0]);
  for (const char* key : {"c", "b", "a"}) second.SetInt(key, key[0]);
  ASSERT_TRUE(first.Save());
  ASSERT_TRUE(second.Save());
  EXPECT_EQ(folder.Read("prefs.json"), other.Read("prefs.json"));
}

TEST_F(PreferenceStoreTest, AbsentKeysReadTheirDefault) {
  PreferenceStore store = Open();
  EXPECT_FALSE(store.Has("Keys"));
  EXPECT_EQ(store.GetInt("Keys"), 0);
  EXPECT_EQ(store.GetInt("Keys", 7), 7);
  // A stored 0 is a value and not an absence, so the default of 7 no longer applies.
  store.SetInt("Keys", 0);
  EXPECT_TRUE(store.Has("Keys"));
  EXPECT_EQ(store.GetInt("Keys", 7), 0);
}

TEST_F(PreferenceStoreTest, KeysCompareExactly) {
  // Keys are not folded, trimmed or normalized. The two spellings of the accented word look alike,
  // but one uses U+00E9 and the other an e followed by U+0301, so they stay two keys.
  const std::vector<std::string> keys{"coins", "Coins", "COINS", "coins ", "", "caf\u00e9", "cafe\u0301", "\u91d1"};
  {
    PreferenceStore store = Open();
    // Each key gets its index plus one, so none holds 0, which GetInt would also return for a key
    // that was lost.
    for (size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int32_t>(i + 1));
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore reopened = Open();
  EXPECT_EQ(reopened.Entries().size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(reopened.GetInt(keys[i]), static_cast<int32_t>(i + 1)) << keys[i];
  EXPECT_FALSE(reopened.Has("cafe"));
}

TEST_F(PreferenceStoreTest, ReadsAHandWrittenFile) {
  // Both ends of the range and a negative zero are accepted as integers, and a file without a
  // "#check" entry loads without a log line.
  folder.Write("prefs.json", R"({ "max": 2147483647, "min": -2147483648, "zero": -0 })");
  PreferenceStore store = Open();
  const PreferenceStore::Map expected{{"max", kMax}, {"min", kMin}, {"zero", 0}};
  EXPECT_EQ(store.Entries(), expected);
  EXPECT_TRUE(lines.empty());
}

TEST_F(PreferenceStoreTest, FreshInstallIsSilentAndCreatesTheFolder) {
  // Neither level exists yet, so the constructor has to make two folders, not one.
  const fs::path userFolder = folder.path() / "new" / "user";
  PreferenceStore store(userFolder, log);
  EXPECT_TRUE(fs::is_directory(userFolder));
  EXPECT_TRUE(store.Entries().empty());
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(fs::exists(userFolder / "prefs.json")) << "nothing was set, so nothing is written";
  store.SetInt("Coins", 3);
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(fs::exists(userFolder / "prefs.json"));
  EXPECT_TRUE(lines.empty());
}

TEST_F(PreferenceStoreTest, SaveWritesOnlyAfterAChange) {
  const std::string handEdited = "{\"Coins\":   99}";
  {
    PreferenceStore store = Open();
    store.SetInt("Coins", 1);
    ASSERT_TRUE(store.Save());
    // The odd spacing serves as a marker: a write by the store would replace it, even if the value
    // were the same.
    folder.Write("prefs.json", handEdited);
    EXPECT_TRUE(store.Save());
    // Setting the value a key already holds does not count as a change, so the Save after it has
    // nothing to write.
    store.SetInt("Coins", 1);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(folder.Read("prefs.json"), handEdited) << "no value changed since the last save";
    store.SetInt("Coins", 2);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(StoredValue("Coins"), 2);
  }
  // Laid out differently, the same content keeps its check.
  std::string relaidOut = folder.Read("prefs.json");
  // Each line break with its two-space indent, three characters, becomes one space. The
  // replacement holds no line break, so the search from the start runs out of matches and the loop
  // ends.
  for (size_t at = relaidOut.find("\n  "); at != std::string::npos; at = relaidOut.find("\n  "))
    relaidOut.replace(at, 3, " ");
  folder.Write("prefs.json", relaidOut);
  PreferenceStore loaded = Open();
  // The check in the file still matches, so loading leaves nothing to write. A file without a
  // check would be written again here, even with no value set.
  EXPECT_TRUE(loaded.Save());
  EXPECT_EQ(folder.Read("prefs.json"), relaidOut) << "nothing was set since the load";
  EXPECT_TRUE(lines.empty());
}

TEST_F(PreferenceStoreTest, MemoryOnlyStoreTouchesNoFile) {
  // Without a folder there is nowhere to write, and Save still answers true because keeping values
  // in memory is all this store has to do.
  PreferenceStore store;
  store.SetInt("Coins", 5);
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(store.GetInt("Coins"), 5);
  EXPECT_TRUE(store.FilePath().empty());
}

// One file text that the store must refuse as a whole.
struct DamagedCase {
  const char* name;
  std::string text;
  std::string reason;  // part of the error line that says what is wrong
};
// GoogleTest finds this function by argument lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const DamagedCase& damaged, std::ostream* out) { *out << damaged.name; }

class PreferenceStoreDamagedTest : public PreferenceStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(PreferenceStoreDamagedTest, IsReportedAndSetAsideIntact) {
  const DamagedCase& damaged = GetParam();
  folder.Write("prefs.json", damaged.text);
  PreferenceStore store = Open();
  EXPECT_TRUE(store.Entries().empty()) << "no key of a damaged file is used";
  EXPECT_TRUE(Logged(LogLevel::Error, {PathOf("prefs.json"), damaged.reason, PathOf("prefs.json.damaged")}))
      << (lines.empty() ? "no log line" : lines.front().second);
  // The file is moved and not copied: the old name is free afterwards, and the new one holds the
  // same bytes.
  EXPECT_FALSE(Exists("prefs.json"));
  EXPECT_EQ(folder.Read("prefs.json.damaged"), damaged.text);
  // dump throws on a string that is not valid UTF-8, which makes it a handy test. It matters for
  // the case whose key holds the byte 0xff, since the error line may not repeat that byte raw.
  for (const auto& line : lines) EXPECT_NO_THROW(nlohmann::json(line.second).dump()) << "log text must be UTF-8";
}

INSTANTIATE_TEST_SUITE_P(
    , PreferenceStoreDamagedTest,
    ::testing::Values(DamagedCase{"Garbage", "coins=12", "parse error at line 1, column 1"},
                      DamagedCase{"Empty", "", "unexpected end of input"},
                      DamagedCase{"Truncated", R"({"Coins": 12, "Keys")", "parse error at line 1, column 21"},
                      DamagedCase{"TrailingText", R"({"Coins": 12} 13)", "parse error"},
                      DamagedCase{"TopLevelArray", "[1, 2]", "not an object"},
                      DamagedCase{"StringValue", R"({"Coins": 1, "Keys": "2"})", R"("Keys" holds "2")"},
                      DamagedCase{"BoolValue", R"({"Keys": true})", R"("Keys" holds true)"},
                      DamagedCase{"NullValue", R"({"Keys": null})", R"("Keys" holds null)"},
                      DamagedCase{"NestedValue", R"({"Keys": {"n": 1}})", R"("Keys" holds an object)"},
                      DamagedCase{"DeeplyNested", R"({"Keys": )" + std::string(100000, '['), "nested deeper than 256"},
                      DamagedCase{"WrongCheck", R"({"#check": "crc32 00000000", "Coins": 5})", "integrity check"},
                      DamagedCase{"CheckNotText", R"({"#check": 5, "Coins": 5})", "not the integrity check"},
                      DamagedCase{"Fraction", R"({"Keys": 1.5})", "not an integer"},
                      DamagedCase{"WholeFloat", R"({"Keys": 2.0})", "not an integer"},
                      DamagedCase{"AboveRange", R"({"Keys": 2147483648})", "2147483648, outside the 32-bit range"},
                      DamagedCase{"BelowRange", R"({"Keys": -2147483649})", "-2147483649, outside the 32-bit range"},
                      DamagedCase{"Unsigned64", R"({"Keys": 18446744073709551615})", "outside the 32-bit range"},
                      DamagedCase{"HugeNumber", R"({"Keys": 1e400})", "1e400"},
                      DamagedCase{"BadUtf8Key", "{\"\xff\": 1}", "UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, DamagedFileFallsBackToTheBackup) {
  // "Coins" is a proper number here, yet its 8 must not be used: one bad entry rules out the file,
  // and the 5 comes from the backup.
  folder.Write("prefs.json", R"({"Coins": 8, "Keys": "x"})");
  folder.Write("prefs.json.bak", R"({"Coins": 5})");
  PreferenceStore store = Open();
  EXPECT_EQ(store.Entries(), (PreferenceStore::Map{{"Coins", 5}}));
  EXPECT_TRUE(Logged(LogLevel::Error, {PathOf("prefs.json"), "\"Keys\""}));
  EXPECT_TRUE(Logged(LogLevel::Info, {PathOf("prefs.json.bak")}));
  store.SetInt("Coins", 6);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(StoredValue("Coins"), 6);
  EXPECT_EQ(folder.Read("prefs.json.damaged"), R"({"Coins": 8, "Keys": "x"})");
}

TEST_F(PreferenceStoreTest, DamagedBackupIsSetAsideToo) {
  folder.Write("prefs.json", "{");
  folder.Write("prefs.json.bak", "[]");
  PreferenceStore store = Open();
  EXPECT_TRUE(store.Entries().empty());
  // One error for each of the two files, and no more.
  EXPECT_EQ(CountOf(LogLevel::Error), 2u);
  EXPECT_TRUE(Logged(LogLevel::Error, {PathOf("prefs.json.bak"), "not an object"}));
  // The second save finds a prefs.json to turn into a backup, which the first does not. Neither
  // may disturb the two files set aside.
  for (int32_t coins : {1, 2}) {
    store.SetInt("Coins", coins);
    ASSERT_TRUE(store.Save());
  }
  EXPECT_EQ(folder.Read("prefs.json.damaged"), "{");
  EXPECT_EQ(folder.Read("prefs.json.bak.damaged"), "[]");
  EXPECT_EQ(StoredValue("Coins"), 2);
}

TEST_F(PreferenceStoreTest, BackupHoldsThePreviousSave) {
  {
    PreferenceStore store = Open();
    for (int32_t coins : {1, 2, 3}) {
      store.SetInt("Coins", coins);
      ASSERT_TRUE(store.Save());
    }
  }
  EXPECT_EQ(StoredValue("Coins"), 3);
  // Leaving out the closing brace makes the newest file unreadable. The next store then takes 2
  // from the backup, the save just before the last, and not 1 or 3.
  folder.Write("prefs.json", "{\"Coins\": 3");
  EXPECT_EQ(Open().GetInt("Coins"), 2);
}

TEST_F(PreferenceStoreTest, RepeatedDamageNeverReplacesAnEarlierSetAsideFile) {
  const std::vector<std::string> texts{"first", "{\"second\": 1.5}", ""};
  for (const std::string& text : texts) {
    folder.Write("prefs.json", text);
    // The store is dropped at once, since opening it is enough to set the file aside.
    Open();
  }
  // The first damaged file keeps the plain name, and later ones take the next free number, .1 and
  // then .2.
  EXPECT_EQ(folder.Read("prefs.json.damaged"), texts[0]);
  EXPECT_EQ(folder.Read("prefs.json.damaged.1"), texts[1]);
  EXPECT_EQ(folder.Read("prefs.json.damaged.2"), texts[2]);
  EXPECT_TRUE(Logged(LogLevel::Error, {PathOf("prefs.json.damaged.2")}));
}

// The files a save leaves behind if the game dies at each step, and what the next start must read.
struct CrashCase {
  const char* name;
  // Maps file names to their text. A name that is not listed is absent at the start.
  std::map<std::string, std::string> files;
  int32_t coins;
};
void PrintTo(const CrashCase& crash, std::ostream* out) { *out << crash.name; }

class PreferenceStoreCrashTest : public PreferenceStoreTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(PreferenceStoreCrashTest, NextStartReadsOldOrNewContent) {
  for (const auto& [name, text] : GetParam().files) folder.Write(name, text);
  EXPECT_EQ(Open().GetInt("Coins"), GetParam().coins);
  // A leftover temp file, or a backup with no prefs.json beside it, is what an interrupted save
  // leaves and not damage, so no error may be logged.
  EXPECT_EQ(CountOf(LogLevel::Error), 0u);
}

// The cases follow the order of a save: write the temp file, rename prefs.json to the backup,
// rename the temp file to prefs.json. Between the renames the temp file already holds a complete
// 2, but the start reads 1 from the backup, so a temp file is not used even when it is whole.
INSTANTIATE_TEST_SUITE_P(
    , PreferenceStoreCrashTest,
    ::testing::Values(
        CrashCase{"WritingTemp", {{"prefs.json", R"({"Coins": 1})"}, {"prefs.json.tmp", R"({"Coi)"}}, 1},
        CrashCase{"TempWritten",
                  {{"prefs.json", R"({"Coins": 1})"},
                   {"prefs.json.bak", R"({"Coins": 0})"},
                   {"prefs.json.tmp", R"({"Coins": 2})"}},
                  1},
        CrashCase{"BetweenRenames", {{"prefs.json.bak", R"({"Coins": 1})"}, {"prefs.json.tmp", R"({"Coins": 2})"}}, 1},
        CrashCase{"AfterRenames", {{"prefs.json", R"({"Coins": 2})"}, {"prefs.json.bak", R"({"Coins": 1})"}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, FolderThatCannotBeCreatedKeepsValuesInMemory) {
  folder.Write("blocker", "a file where the folder should be");
  // The parent is a plain file, so no folder can be made below it.
  const fs::path userFolder = folder.path() / "blocker" / "user";
  PreferenceStore store(userFolder, log);
  EXPECT_TRUE(Logged(LogLevel::Error, {userFolder.string()}));
  store.SetInt("Coins", 4);
  EXPECT_EQ(store.GetInt("Coins"), 4);
  // Drops the constructor's error, so that the line found next must come from Save.
  lines.clear();
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(Logged(LogLevel::Error, {userFolder.string()}));
}

// Something in the folder that a save has to replace, and cannot.
class PreferenceStoreBlockedSaveTest : public PreferenceStoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PreferenceStoreBlockedSaveTest, KeepsTheOldFileAndRetriesLater) {
  const std::string blocked = GetParam();
  PreferenceStore store = Open();
  store.SetInt("Coins", 1);
  ASSERT_TRUE(store.Save());
  // Writing a file below the blocked name turns that name into a folder with something in it,
  // which neither a file write nor a rename can replace.
  folder.Write(blocked + "/inside", "x");
  store.SetInt("Coins", 2);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(Logged(LogLevel::Error, {PathOf(blocked)}));
  EXPECT_EQ(StoredValue("Coins"), 1);
  fs::remove_all(folder.path() / blocked);
  EXPECT_TRUE(store.Save()) << "the failed change is still waiting to be written";
  EXPECT_EQ(StoredValue("Coins"), 2);
}

// Test names may not contain dots, so the 11 characters of "prefs.json." are cut off, which leaves
// "tmp" and "bak".
INSTANTIATE_TEST_SUITE_P(, PreferenceStoreBlockedSaveTest, ::testing::Values("prefs.json.tmp", "prefs.json.bak"),
                         [](const auto& info) { return std::string(info.param).substr(11); });

TEST_F(PreferenceStoreTest, KeyThatIsNotUtf8FailsTheSaveWithoutThrowing) {
  PreferenceStore store = Open();
  // The byte 0xff cannot occur in UTF-8. The store accepts such a key in memory, and the trouble
  // shows only when the file text is made.
  store.SetInt("\xff", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(Logged(LogLevel::Error, {PathOf("prefs.json"), "UTF-8"}));
  EXPECT_FALSE(Exists("prefs.json"));
}

// Four saves give two calls of the listener: the second save has nothing to write, and the third
// finds a folder in place of its temp file.
TEST_F(PreferenceStoreTest, SaveListenerHearsOnlySavesThatWroteTheFile) {
  PreferenceStore store = Open();
  int heard = 0;
  store.SetSaveListener([&] { ++heard; });
  store.SetInt("Coins", 1);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(heard, 1) << "nothing changed, nothing written";
  folder.Write("prefs.json.tmp/inside", "x");
  store.SetInt("Coins", 2);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(heard, 1) << "a failed save is not a save";
  fs::remove_all(folder.path() / "prefs.json.tmp");
  // No value is set again before this save: the change that failed to reach the disk is still
  // pending.
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(heard, 2);
}

// A save as the game leaves it, with its backup from the save before.
PreferenceStore::Map SaveTwice(const TempFolder& folder, Log& log) {
  PreferenceStore store(folder.path(), log);
  const PreferenceStore::Map progress{{"AudioSettings", 1},    {"Coins", 1234},      {"CurrentIndex", 7},
                                      {"HapticSettings", 0},   {"HighestIndex", 12}, {"Keys", 2},
                                      {"SelectedSkinIndex", 3}};
  // Every value is one lower in the first save, so the backup differs from the file in each entry:
  // 1233 against 1234 for "Coins". A test can thus tell which of the two was read.
  for (const auto& [key, value] : progress) store.SetInt(key, value - 1);
  store.SaveNow();
  for (const auto& [key, value] : progress) store.SetInt(key, value);
  store.SaveNow();
  return progress;
}

TEST_F(PreferenceStoreTest, EverySingleBitFlipOfARealSaveIsDetectedAndTheBackupUsed) {
  PreferenceStore::Map previous;
  // Rebuilds the values of the first save, which are the ones the backup holds.
  for (const auto& [key, value] : SaveTwice(folder, log)) previous[key] = value - 1;
  const std::string good = folder.Read("prefs.json");
  const std::string backup = folder.Read("prefs.json.bak");
  size_t flips = 0, detected = 0;
  for (size_t byte = 0; byte < good.size(); ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      // Each flip needs its own folder. In a shared one the files set aside earlier would push
      // this one to .damaged.1 and beyond, and the comparison below would read the wrong file.
      TempFolder trial;
      std::string flipped = good;
      // Flips one bit and leaves the other seven. Layout is covered too: no single flip turns a
      // space or a line break into another character that JSON allows as blank space, so the
      // parser notices it.
      flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << bit));
      trial.Write("prefs.json", flipped);
      trial.Write("prefs.json.bak", backup);
      lines.clear();
      const PreferenceStore store(trial.path(), log);
      ++flips;
      // Exactly one error means that the backup itself loaded without complaint. The other two
      // conditions ask that the flipped bytes were kept and that every value came from the backup.
      const bool caught =
          CountOf(LogLevel::Error) == 1 && trial.Read("prefs.json.damaged") == flipped && store.Entries() == previous;
      detected += caught;
      EXPECT_TRUE(caught) << "byte " << byte << " bit " << bit;
    }
  }
  EXPECT_EQ(detected, flips);
  // Puts the count into the test report, so the figure can be read there after a run that passed.
  RecordProperty("single_bit_flips", std::to_string(detected) + " of " + std::to_string(flips) + " detected");
}

TEST_F(PreferenceStoreTest, AnOldSaveWithoutTheCheckIsReadOnceAndWrittenAgainWithIt) {
  const std::string old = R"({"Coins": 40, "HighestIndex": 3})";
  folder.Write("prefs.json", old);
  {
    PreferenceStore store = Open();
    EXPECT_EQ(store.GetInt("Coins"), 40);
    // No value was set, but a file loaded without a check is due for writing, so this save does
    // write.
    EXPECT_TRUE(store.SaveNow());
  }
  const std::string rewritten = folder.Read("prefs.json");
  EXPECT_NE(rewritten.find(PreferenceStore::kCheckKey), std::string::npos) << rewritten;
  // The old text becomes the backup byte for byte, still without a check.
  EXPECT_EQ(folder.Read("prefs.json.bak"), old);
  PreferenceStore again = Open();
  // The check entry belongs to the file alone and does not show up among the values.
  EXPECT_EQ(again.Entries(), (PreferenceStore::Map{{"Coins", 40}, {"HighestIndex", 3}}));
  EXPECT_TRUE(again.SaveNow());
  EXPECT_EQ(folder.Read("prefs.json"), rewritten) << "a checked file is not written again";
  EXPECT_TRUE(lines.empty());
}

TEST_F(PreferenceStoreTest, ADamagedBackupBesideAGoodSaveIsReportedAndReplacedByTheNextSave) {
  SaveTwice(folder, log);
  const std::string good = folder.Read("prefs.json");
  // The check has the right form but does not fit the content, so the file parses and is refused
  // only by its sum.
  folder.Write("prefs.json.bak", R"({"Coins": 3, "#check": "crc32 12345678"})");
  PreferenceStore store = Open();
  EXPECT_EQ(store.GetInt("Coins"), 1234);
  // The backup is examined at the start even though prefs.json is good and its values are used.
  EXPECT_TRUE(Logged(LogLevel::Error, {PathOf("prefs.json.bak"), "integrity check", PathOf("prefs.json.bak.damaged")}));
  // Nothing was set, yet this writes: a backup found damaged is reason enough for a save, which
  // turns the good file into the new backup.
  store.SaveAtFrameEnd();
  EXPECT_EQ(folder.Read("prefs.json.bak"), good) << "the next save leaves a good backup";
  EXPECT_EQ(Open().GetInt("Coins"), 1234);
}

TEST_F(PreferenceStoreTest, TheFileIsForThisUserAloneAndSoAreTheFoldersItMakes) {
  // With a mask of 0 the system takes no permission bits away, so the modes seen below are the
  // ones the store asked for.
  const mode_t oldMask = ::umask(0);
  // Gives the existing folder a mode that differs from 0700, so a change made by the store would
  // show.
  fs::permissions(folder.path(), fs::perms(0755));
  const fs::path userFolder = folder.path() / "made" / "user";
  PreferenceStore store(userFolder, log);
  store.SetInt("Coins", 1);
  ASSERT_TRUE(store.Save());
  ::umask(oldMask);
  // Keeps only the read, write and execute bits, so special bits of the file system cannot disturb
  // the comparison.
  auto mode = [](const fs::path& path) { return static_cast<int>(fs::status(path).permissions() & fs::perms::all); };
  EXPECT_EQ(mode(userFolder / "prefs.json"), 0600);
  EXPECT_EQ(mode(userFolder), 0700);
  EXPECT_EQ(mode(folder.path() / "made"), 0700);
  EXPECT_EQ(mode(folder.path()), 0755) << "a folder that was there keeps its mode";
}

TEST_F(PreferenceStoreTest, AFolderNamedRelativeToTheWorkingFolderIsMade) {
  // The working folder belongs to the whole process, so it is put back before anything is checked
  // and the results are kept in variables until then.
  const fs::path before = fs::current_path();
  fs::current_path(folder.path());
  std::error_code ec;
  // A bare name has an empty parent path, unlike the second call, where the parent has to be made
  // first.
  const bool made = CreatePrivateFolders("user", ec);
  const bool madeTwoDeep = CreatePrivateFolders("saves/user", ec);
  fs::current_path(before);
  EXPECT_TRUE(made && madeTwoDeep) << ec.message();
  EXPECT_TRUE(fs::is_directory(folder.path() / "user"));
  EXPECT_TRUE(fs::is_directory(folder.path() / "saves" / "user"));
}

TEST_F(PreferenceStoreTest, DeferredSavesWaitForTheFrameEndWhichWritesOnlyAfterAChange) {
  PreferenceStore store = Open();
  // From here on Save only answers true, and the write is left to SaveAtFrameEnd.
  store.DeferSavesToFrameEnd();
  store.SetInt("Coins", 1);
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(Exists("prefs.json"));
  store.SaveAtFrameEnd();
  EXPECT_EQ(StoredValue("Coins"), 1);
  // This text is not even JSON, so it survives only if the second frame end neither writes nor
  // moves the file.
  folder.Write("prefs.json", "left alone");
  store.SaveAtFrameEnd();
  EXPECT_EQ(folder.Read("prefs.json"), "left alone");
}

TEST_F(PreferenceStoreTest, FailingFrameEndSavesAreLoggedOnceAndTriedAgainAfterTheNextChange) {
  PreferenceStore store = Open();
  folder.Write("prefs.json.tmp/inside", "x");
  store.SetInt("Coins", 1);
  // Three frame ends make one attempt: after a failure the store waits for another change, so the
  // count is 1 and not 3.
  for (int frame = 0; frame < 3; ++frame) store.SaveAtFrameEnd();
  EXPECT_EQ(store.failedSaves(), 1);
  EXPECT_TRUE(store.failing());
  store.SetInt("Coins", 2);
  // The new change allows a second attempt. It fails and is counted, but adds no second error line
  // while the trouble lasts.
  store.SaveAtFrameEnd();
  EXPECT_EQ(store.failedSaves(), 2);
  EXPECT_EQ(CountOf(LogLevel::Error), 1u);
  fs::remove_all(folder.path() / "prefs.json.tmp");
  store.SaveAtFrameEnd();
  EXPECT_EQ(store.failedSaves(), 2) << "no change since the last failure: it waits";
  // Tries at once without waiting for a change. Success ends the failing state and logs that
  // saving works again.
  EXPECT_TRUE(store.SaveNow());
  EXPECT_FALSE(store.failing());
  EXPECT_EQ(StoredValue("Coins"), 2);
  EXPECT_TRUE(Logged(LogLevel::Info, {"works again"}));
}

}  // namespace
}  // namespace rp
