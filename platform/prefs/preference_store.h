#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/log.h"

namespace rp {

// The player's saved integers (progress, coins, chosen skin), kept in prefs.json in the user
// folder (only this user may read it). Saving goes through a temp file and keeps the previous file
// as prefs.json.bak, so a crash at any point leaves a readable copy. The file carries a check over
// its content; a damaged file, or one whose check fails, is reported and moved aside byte for
// byte, never replaced, and the backup is used.
class PreferenceStore {
 public:
  using Map = std::map<std::string, int32_t, std::less<>>;

  // Memory only: never reads or writes a file (tests, dry runs).
  PreferenceStore() = default;
  // Opens `folder`/prefs.json, creating the folder if missing. Problems are logged, never thrown;
  // the store then works in memory.
  PreferenceStore(std::filesystem::path folder, Log& log);

  bool Has(std::string_view key) const;
  int32_t GetInt(std::string_view key) const { return GetInt(key, 0); }
  int32_t GetInt(std::string_view key, int32_t fallback) const;
  void SetInt(std::string_view key, int32_t value);
  // A number that changes whenever a value may have: readers that show a value every frame look
  // it up again only when this moved. Never 0, and never the same for two different contents.
  uint64_t revision() const { return revision_.value; }

  // Writes the file if anything changed since the last load or save. Returns false (after logging
  // the path and the reason) when the file could not be written; the values stay in memory and the
  // next save tries again. Once DeferSavesToFrameEnd() is called it only leaves the write to the
  // frame's end (false while saves are failing).
  bool Save();
  // Called after each save that wrote the file (a browser page copies the folder to its storage).
  void SetSaveListener(std::function<void()> listener) { saved_ = std::move(listener); }
  // Writes now if anything changed: on focus loss, at exit, and at the end of every frame.
  bool SaveNow();
  // The end of a frame: at most one write, only when something changed; after a failed save it
  // waits for the next change (or a SaveNow) before it tries again.
  void SaveAtFrameEnd();
  void DeferSavesToFrameEnd() { deferred_ = true; }

  // Saves that could not be written, and whether the last one failed.
  int failedSaves() const { return failedSaves_; }
  bool failing() const { return failing_; }

  const Map& Entries() const { return entries_; }
  // Empty for a memory-only store.
  const std::filesystem::path& FilePath() const { return file_; }

  // Holds the integrity check of the file, next to the stored keys.
  static constexpr std::string_view kCheckKey = "#check";

 private:
  enum class LoadResult { Missing, Loaded, Damaged };

  bool MakeFolder();
  // `checked` tells whether a file that loaded carried the integrity check.
  LoadResult LoadFrom(const std::filesystem::path& file, Map& into, bool& checked);
  bool Write();
  bool Replace(const std::filesystem::path& temp);
  bool Fail(const std::string& text);

  // A store moved from has lost its values, so it takes a new number as well.
  struct Revision {
    uint64_t value = Next();
    Revision() = default;
    Revision(const Revision&) = default;
    Revision& operator=(const Revision&) = default;
    Revision(Revision&& other) noexcept : value(std::exchange(other.value, Next())) {}
    Revision& operator=(Revision&& other) noexcept {
      value = std::exchange(other.value, Next());
      return *this;
    }
    static uint64_t Next() {
      static uint64_t last = 0;
      return ++last;
    }
  };

  Map entries_;
  Revision revision_;
  std::filesystem::path file_;
  Log* log_ = nullptr;
  bool changed_ = false;
  std::function<void()> saved_;
  bool changedSinceFailure_ = false;
  bool deferred_ = false;
  bool failing_ = false;
  int failedSaves_ = 0;
};

// Creates the missing folders of `folder` readable by this user alone (0700); folders that exist
// keep their mode. False (with `ec`) when it cannot, or when `folder` is something else.
bool CreatePrivateFolders(const std::filesystem::path& folder, std::error_code& ec);

}  // namespace rp
