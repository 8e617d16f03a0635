#include "platform/prefs/preference_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/scene_io/json_depth.h"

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

// A short form of `value` for messages. A damaged file can hold anything, so a list or an object
// is named, never walked.
std::string Shown(const Json& value) {
  constexpr size_t kMaxLength = 40;
  if (value.is_object()) return "an object";
  if (value.is_array()) return "a list";
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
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

// The check over the content: CRC-32 of the entries in their one canonical form, so it does not
// depend on the layout of the file.
std::string CheckOf(const PreferenceStore::Map& entries) {
  const std::string canonical = Json(entries).dump();
  uint32_t crc = 0xffffffffu;
  for (const unsigned char byte : canonical) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  char text[16];
  std::snprintf(text, sizeof text, "crc32 %08x", ~crc);
  return text;
}

// Fills `out` from the file text; returns what is wrong with the text, empty when it is good.
// `checked` tells whether the file carried the integrity check (saves from older builds do not).
std::string ParseEntries(const std::string& text, PreferenceStore::Map& out, bool& checked) {
  Json doc;
  try {
    doc = ParseJsonLimited(text);
  } catch (const std::exception& e) {
    return e.what();
  }
  if (!doc.is_object()) return "the top level holds " + Shown(doc) + ", not an object of keys";
  const Json* check = nullptr;
  for (const auto& [key, value] : doc.items()) {
    if (key == PreferenceStore::kCheckKey) {
      if (!value.is_string()) return "key " + Json(key).dump() + " holds " + Shown(value) + ", not the integrity check";
      check = &value;
      continue;
    }
    if (std::string problem = ValueProblem(value); !problem.empty()) return "key " + Json(key).dump() + " " + problem;
    out.emplace(key, value.get<int32_t>());
  }
  checked = check != nullptr;
  if (check && check->get<std::string>() != CheckOf(out)) return "the integrity check does not match the content";
  return {};
}

// Reads `file` into `out`; returns what is wrong with it, empty when it is good.
std::string ReadEntries(const fs::path& file, const fs::file_status& status, PreferenceStore::Map& out, bool& checked) {
  if (!fs::is_regular_file(status)) return "not a regular file";
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot be opened for reading";
  const std::string text(std::istreambuf_iterator<char>(in), {});
  return ParseEntries(text, out, checked);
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
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return LastError(ec);
  // A temp file left by someone else keeps its mode through O_TRUNC.
  if (::fchmod(fd, 0600) != 0 || !WriteAll(fd, text) || ::fsync(fd) != 0) {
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

bool CreatePrivateFolders(const fs::path& folder, std::error_code& ec) {
  ec.clear();
  // A relative path ends at "" above its first folder: the working folder, which is there.
  if (folder.empty() || fs::is_directory(folder, ec)) return true;
  if (!CreatePrivateFolders(folder.parent_path(), ec)) return false;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return LastError(ec);
  if (!fs::is_directory(folder, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  return !ec;
}

PreferenceStore::PreferenceStore(fs::path folder, Log& log) : file_(std::move(folder) / "prefs.json"), log_(&log) {
  if (!MakeFolder()) return;
  const fs::path backup = WithSuffix(file_, ".bak");
  bool checked = true;
  const LoadResult main = LoadFrom(file_, entries_, checked);
  if (main != LoadResult::Loaded && LoadFrom(backup, entries_, checked) == LoadResult::Loaded) {
    log.Info(ValidUtf8("Preferences: using the backup " + Quoted(backup)));
  }
  // A save from before the check was added is taken as it is and written again with one.
  if (!checked) changed_ = true;
  // A damaged backup is gone now; the next save makes a good one from the file just read.
  Map backupEntries;
  bool backupChecked = true;
  if (main == LoadResult::Loaded && LoadFrom(backup, backupEntries, backupChecked) == LoadResult::Damaged)
    changed_ = true;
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
  revision_.value = Revision::Next();
  changed_ = true;
  changedSinceFailure_ = true;
}

bool PreferenceStore::Save() { return deferred_ ? !failing_ : SaveNow(); }

void PreferenceStore::SaveAtFrameEnd() {
  if (changed_ && (!failing_ || changedSinceFailure_)) SaveNow();
}

bool PreferenceStore::SaveNow() {
  if (file_.empty() || !changed_) return true;
  if (!Write()) {
    ++failedSaves_;
    failing_ = true;
    changedSinceFailure_ = false;
    return false;
  }
  if (failing_) log_->Info(ValidUtf8("Preferences: saving to " + Quoted(file_) + " works again"));
  failing_ = false;
  changed_ = false;
  if (saved_) saved_();
  return true;
}

bool PreferenceStore::Write() {
  std::string text;
  try {
    Json doc(entries_);
    const std::string checkKey(kCheckKey);
    if (Has(checkKey)) return Fail("cannot save " + Quoted(file_) + ": the key \"" + checkKey + "\" is reserved");
    doc[checkKey] = CheckOf(entries_);
    text = doc.dump(2) + "\n";
  } catch (const Json::exception& e) {
    return Fail("cannot save " + Quoted(file_) + ": " + e.what());
  }
  const fs::path temp = WithSuffix(file_, ".tmp");
  std::error_code ec;
  if (!MakeFolder()) return false;
  if (!WriteDurably(temp, text, ec)) return Fail("cannot write " + Quoted(temp) + ": " + ec.message());
  return Replace(temp);
}

bool PreferenceStore::MakeFolder() {
  std::error_code ec;
  if (CreatePrivateFolders(file_.parent_path(), ec)) return true;
  return Fail("cannot create the folder " + Quoted(file_.parent_path()) + ": " + ec.message() +
              "; preferences are kept in memory only");
}

PreferenceStore::LoadResult PreferenceStore::LoadFrom(const fs::path& file, Map& into, bool& checked) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) return LoadResult::Missing;
  const std::string problem = ec ? ec.message() : ReadEntries(file, status, into, checked);
  if (problem.empty()) return LoadResult::Loaded;
  into.clear();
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

// While saves keep failing only the first failure is logged, so a frame-end retry cannot flood the log.
bool PreferenceStore::Fail(const std::string& text) {
  if (!failing_) log_->Error(ValidUtf8("Preferences: " + text));
  return false;
}

}  // namespace rp
