#include "platform/prefs/preference_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

namespace rp {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// The log ends up in JSON event files, so bytes that are not UTF-8 (from a damaged file or an odd
// path) are replaced rather than passed on.
std::string ValidUtf8(const std::string& text) {
  return Json::parse(Json(text).dump(-1, ' ', false, Json::error_handler_t::replace)).get<std::string>();
}

bool LastError(std::error_code& ec) {
  ec.assign(errno, std::generic_category());
  return false;
}

// A short form of `value` for messages; a damaged file can hold anything.
std::string Shown(const Json& value) {
  constexpr size_t kMaxLength = 40;
  std::string text = value.dump();
  if (text.size() > kMaxLength) text = text.substr(0, kMaxLength) + "...";
  return text;
}

bool FitsInt32(const Json& value) {
  if (value.is_number_unsigned()) return value.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()};
  const int64_t number = value.get<int64_t>();
  return number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
}

// Why `value` cannot be a stored integer; empty when it can.
std::string ValueProblem(const Json& value) {
  if (!value.is_number_integer()) return "holds " + Shown(value) + ", not an integer";
  if (!FitsInt32(value)) return "holds " + Shown(value) + ", outside the 32-bit range";
  return {};
}

// Fills `out` from the file text; returns what is wrong with the text, empty when it is good.
std::string ParseEntries(const std::string& text, PreferenceStore::Map& out) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::exception& e) {
    return e.what();
  }
  if (!doc.is_object()) return "the top level holds " + Shown(doc) + ", not an object of keys";
  for (const auto& [key, value] : doc.items()) {
    if (std::string problem = ValueProblem(value); !problem.empty()) return "key " + Json(key).dump() + " " + problem;
    out.emplace(key, value.get<int32_t>());
  }
  return {};
}

// Reads `file` into `out`; returns what is wrong with it, empty when it is good.
std::string ReadEntries(const fs::path& file, const fs::file_status& status, PreferenceStore::Map& out) {
  if (!fs::is_regular_file(status)) return "not a regular file";
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot be opened for reading";
  const std::string text(std::istreambuf_iterator<char>(in), {});
  return ParseEntries(text, out);
}

// Moves a damaged file to the first free "<name>.damaged[.N]", so no earlier one is ever replaced.
std::string SetAside(const fs::path& file) {
  std::error_code ec;
  fs::path aside = WithSuffix(file, ".damaged");
  for (int n = 1; fs::exists(aside, ec); ++n) aside = WithSuffix(file, ".damaged." + std::to_string(n));
  if (!ec) fs::rename(file, aside, ec);
  if (ec) return "could not move it aside: " + ec.message();
  return "moved it to " + Quoted(aside);
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno != EINTR) return false;
    if (written > 0) text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Returns only once `text` is on the disk, not just in the page cache.
bool WriteDurably(const fs::path& file, std::string_view text, std::error_code& ec) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return LastError(ec);
  if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
    LastError(ec);
    ::close(fd);
    return false;
  }
  return ::close(fd) == 0 || LastError(ec);
}

// Makes the renames inside `folder` durable.
bool SyncFolder(const fs::path& folder, std::error_code& ec) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError(ec);
  const bool synced = ::fsync(fd) == 0 || LastError(ec);
  ::close(fd);
  return synced;
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path folder, Log& log) : file_(std::move(folder) / "prefs.json"), log_(&log) {
  if (!MakeFolder()) return;
  const fs::path backup = WithSuffix(file_, ".bak");
  if (LoadFrom(file_) != LoadResult::Loaded && LoadFrom(backup) == LoadResult::Loaded) {
    log.Info(ValidUtf8("Preferences: using the backup " + Quoted(backup)));
  }
}

bool PreferenceStore::Has(std::string_view key) const { return entries_.find(key) != entries_.end(); }

int32_t PreferenceStore::GetInt(std::string_view key, int32_t fallback) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? fallback : it->second;
}

// Setting the value a key already holds is no change, so it costs no write.
void PreferenceStore::SetInt(std::string_view key, int32_t value) {
  const auto it = entries_.lower_bound(key);
  if (it != entries_.end() && it->first == key) {
    if (it->second == value) return;
    it->second = value;
  } else {
    entries_.emplace_hint(it, std::string(key), value);
  }
  changed_ = true;
}

bool PreferenceStore::Save() {
  if (file_.empty() || !changed_) return true;
  std::string text;
  try {
    text = Json(entries_).dump(2) + "\n";
  } catch (const Json::exception& e) {
    return Fail("cannot save " + Quoted(file_) + ": " + e.what());
  }
  const fs::path temp = WithSuffix(file_, ".tmp");
  std::error_code ec;
  if (!MakeFolder()) return false;
  if (!WriteDurably(temp, text, ec)) return Fail("cannot write " + Quoted(temp) + ": " + ec.message());
  if (!Replace(temp)) return false;
  changed_ = false;
  if (saved_) saved_();
  return true;
}

bool PreferenceStore::MakeFolder() {
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  if (!ec) return true;
  return Fail("cannot create the folder " + Quoted(file_.parent_path()) + ": " + ec.message() +
              "; preferences are kept in memory only");
}

PreferenceStore::LoadResult PreferenceStore::LoadFrom(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) return LoadResult::Missing;
  const std::string problem = ec ? ec.message() : ReadEntries(file, status, entries_);
  if (problem.empty()) return LoadResult::Loaded;
  entries_.clear();
  Fail(Quoted(file) + " is damaged: " + problem + "; " + SetAside(file));
  return LoadResult::Damaged;
}

// The current file becomes the backup first; between the two renames only the backup exists,
// and opening falls back to it.
bool PreferenceStore::Replace(const fs::path& temp) {
  const fs::path backup = WithSuffix(file_, ".bak");
  std::error_code ec;
  if (fs::exists(file_, ec)) fs::rename(file_, backup, ec);
  if (ec) return Fail("cannot move " + Quoted(file_) + " to " + Quoted(backup) + ": " + ec.message());
  fs::rename(temp, file_, ec);
  if (ec) return Fail("cannot rename " + Quoted(temp) + " to " + Quoted(file_) + ": " + ec.message());
  if (!SyncFolder(file_.parent_path(), ec))
    return Fail("cannot flush " + Quoted(file_.parent_path()) + ": " + ec.message());
  return true;
}

bool PreferenceStore::Fail(const std::string& text) {
  log_->Error(ValidUtf8("Preferences: " + text));
  return false;
}

}  // namespace rp
