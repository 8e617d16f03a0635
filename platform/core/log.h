#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rp {

enum class LogLevel { Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);

// The game's debug log. Every line goes to each sink in the order the sinks were added;
// the runner adds one for stderr and one for the event log.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  // Returns a number that RemoveSink takes back.
  int AddSink(Sink sink) {
    sinks_.push_back({++lastId_, std::move(sink)});
    return lastId_;
  }
  void RemoveSink(int id) {
    std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
  }

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

 private:
  std::vector<std::pair<int, Sink>> sinks_;
  int lastId_ = 0;
};

}  // namespace rp
