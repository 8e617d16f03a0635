#include <string_view>

#include "app/script/input_script.h"
#include "fuzz/fuzz_target.h"

// The script parser takes any bytes: a script or a message naming the line, never a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const rp::ParsedScript parsed = rp::ParseInputScript(text, "fuzz.txt");
  if (parsed.error.empty()) rp::TouchesOf(parsed.script);
  if (!parsed.error.empty() && parsed.error.size() > 1000) __builtin_trap();  // messages quote a few hundred bytes
  return 0;
}
