/*
 * Names log levels and hands each line to the sinks in turn, before the call that wrote it
 * returns.
 */
#include "platform/core/log.h"

namespace rp {

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
  for (auto& [id, sink] : sinks_) sink(level, text);
}

}  // namespace rp
