#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/log.h"

namespace rp {

// The player's saved integers (progress, coins, chosen skin), kept in prefs.json in the user
// folder. Saving goes through a temp file and keeps the previous file as prefs.json.bak, so a crash
// at any point leaves a readable copy. A damaged file is reported and moved aside, never replaced.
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

  // Writes the file if anything changed since the last load or save. Returns false (after logging
  // the path and the reason) when the file could not be written; the values stay in memory.
  bool Save();
  // Called after each save that wrote the file (a browser page copies the folder to its storage).
  void SetSaveListener(std::function<void()> listener) { saved_ = std::move(listener); }

  const Map& Entries() const { return entries_; }
  // Empty for a memory-only store.
  const std::filesystem::path& FilePath() const { return file_; }

 private:
  enum class LoadResult { Missing, Loaded, Damaged };

  bool MakeFolder();
  LoadResult LoadFrom(const std::filesystem::path& file);
  bool Replace(const std::filesystem::path& temp);
  bool Fail(const std::string& text);

  Map entries_;
  std::filesystem::path file_;
  Log* log_ = nullptr;
  bool changed_ = false;
  std::function<void()> saved_;
};

}  // namespace rp
