#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/scene_io/field_codecs.h"

namespace rp {

// The run's event log: JSON Lines, one event a line, each with the frame and its kind.
// Without a file it writes nothing.
class EventLog {
 public:
  EventLog() = default;
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // False (with `error` set) when the file cannot be written.
  bool Open(const std::filesystem::path& file, std::string& error);
  bool enabled() const { return file_ != nullptr; }
  // Callers on the frame path test enabled() first, so a run without a log builds no JSON.
  // `event` gets "frame" and "kind" put first.
  void Write(long frame, std::string_view kind, const Json& fields = Json::object());
  // Flushes and closes the file; false (with `error` set) when any of it did not reach the file.
  bool Close(std::string& error);

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  std::string line_;
  bool incomplete_ = false;
};

}  // namespace rp
