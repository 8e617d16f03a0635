#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {

void Replay(const std::filesystem::path& file, long& runs) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ++runs;
}

}  // namespace

// Without libFuzzer (GCC) a target replays the files and folders it is given, so the corpus is
// still checked; flags meant for libFuzzer ("-max_total_time=60") are passed over.
int main(int argc, char** argv) {
  long runs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg = argv[i];
    if (argv[i][0] == '-') continue;
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
        if (entry.is_regular_file()) Replay(entry.path(), runs);
      }
    } else {
      Replay(arg, runs);
    }
  }
  std::printf("stat::number_of_executed_units: %ld\n", runs);
  return 0;
}
