#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/prefs/preference_store.h"

namespace {

// A folder of this process's own, gone when the process ends.
struct Folder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("rollpath-fuzz-prefs-" + std::to_string(::getpid()));
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

// Any bytes as a save: loaded or set aside as damaged. Whatever was loaded is saved again and read
// back the same, without an error.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Folder own;
  const std::filesystem::path& folder = own.path;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  rp::Log log;
  int errors = 0;
  log.AddSink([&](rp::LogLevel level, std::string_view) { errors += level == rp::LogLevel::Error; });
  rp::PreferenceStore store(folder, log);
  store.SetInt("Coins", store.GetInt("Coins") + 1);
  if (!store.SaveNow()) return 0;  // a key that is not UTF-8 or the reserved one cannot be saved
  errors = 0;
  const rp::PreferenceStore reread(folder, log);
  if (errors != 0 || reread.Entries() != store.Entries()) __builtin_trap();
  return 0;
}
