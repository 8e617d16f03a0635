/*
 * Turns events into lines of compact JSON on a buffered C stream; a short write is only
 * remembered, and Close reports it together with any failure of the last flush or close.
 */
#include "app/runner/event_log.h"

namespace rp {

EventLog::~EventLog() {
  if (file_) std::fclose(file_);
}

bool EventLog::Open(const std::filesystem::path& file, std::string& error) {
  path_ = file;
  file_ = std::fopen(file.c_str(), "wb");
  if (!file_) error = "cannot write the event log " + file.string();
  return file_ != nullptr;
}

void EventLog::Write(long frame, std::string_view kind, const Json& fields) {
  if (!file_) return;
  Json event = Json::object();
  event["frame"] = frame;
  event["kind"] = kind;
  for (const auto& [key, value] : fields.items()) event[key] = value;
  // Text that is not valid UTF-8 gets replacement characters here, where the default handler would
  // throw.
  line_ = event.dump(-1, ' ', false, Json::error_handler_t::replace);
  line_ += '\n';
  if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) incomplete_ = true;
}

bool EventLog::Close(std::string& error) {
  if (!file_) return true;
  // fclose ends the stream's life, so its error flag is read first.
  const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (flushed && closed && !incomplete_) return true;
  error = "the event log " + path_.string() + " could not be written completely";
  return false;
}

}  // namespace rp
