#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/runner/game_session.h"
#include "fuzz/fuzz_target.h"

namespace {

// A copy of the shipped content whose build list has one more scene, the one being fuzzed.
struct FuzzContent {
  std::filesystem::path root;
  rp::EventLog events;
  std::unique_ptr<rp::GameSession> session;

  FuzzContent() {
    root = std::filesystem::temp_directory_path() / ("rollpath-fuzz-scene-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::copy(ROLLPATH_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    std::ofstream(root / "build.json")
        << R"({"scenes": [{"name": "Loading", "file": "scenes/loading.json"}, {"name": "Fuzz", "file": "scenes/fuzz.json"}]})";
    std::ofstream(root / "scenes/fuzz.json") << R"({"objects": []})";
    session = std::make_unique<rp::GameSession>(rp::GameSession::Settings{root, {}, 1, nullptr}, events);
  }
  ~FuzzContent() {
    session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

}  // namespace

// Any bytes as a scene file: built, run for a few frames and replaced, or refused with an error
// that names the file; never a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzContent content;
  std::ofstream(content.root / "scenes/fuzz.json", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  rp::Engine& engine = content.session->engine();
  if (content.session->Start(1)) {
    for (int frame = 0; frame < 3; ++frame) engine.RunFrame(1.0f / 60.0f);
  }
  content.session->Start(0);
  return 0;
}
