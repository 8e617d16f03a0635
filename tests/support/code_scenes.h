/*
 * Supplies an engine with scenes made by callbacks, a scene's index being its position in the
 * given vector, and separately records what a log emits while the recorder lives.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace rp::testing {

// A build list whose scenes are built by test code instead of files.
class CodeScenes : public SceneSource {
 public:
  struct Scene {
    std::string name;
    std::function<void(Engine&)> build;
  };
  explicit CodeScenes(std::vector<Scene> scenes) : scenes_(std::move(scenes)) {}
  int SceneCount() const override { return static_cast<int>(scenes_.size()); }
  std::string SceneName(int index) const override { return scenes_.at(index).name; }
  // An index outside the list throws std::out_of_range; `world` must belong to an engine, as its
  // pointer is dereferenced unchecked.
  void Build(int index, World& world) override { scenes_.at(index).build(*world.engine()); }

 private:
  std::vector<Scene> scenes_;
};

// Collects log lines for assertions.
struct LogCapture {
  explicit LogCapture(Log& log) : log_(log) {
    sink_ = log.AddSink([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
  }
  // Unhooks the sink, which holds `this`, so the log must outlive the capture.
  ~LogCapture() { log_.RemoveSink(sink_); }
  // A copy would share the sink id, and destroying it would end the original's capture.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  // The level must match exactly, so a warning is not found when asking for errors; `part` may sit
  // anywhere in the text.
  bool Contains(LogLevel level, std::string_view part) const {
    for (const auto& [l, text] : lines) {
      if (l == level && text.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::pair<LogLevel, std::string>> lines;

 private:
  Log& log_;
  int sink_;
};

}  // namespace rp::testing
