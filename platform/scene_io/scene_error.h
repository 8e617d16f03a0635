#pragma once

#include <stdexcept>
#include <string>

namespace rp {

// Bad scene data: the message names the file and the JSON path of the fault.
class SceneError : public std::runtime_error {
 public:
  SceneError(const std::string& file, const std::string& jsonPath, const std::string& message)
      : std::runtime_error(file + (jsonPath.empty() ? "" : " at " + jsonPath) + ": " + message), file_(file),
        jsonPath_(jsonPath), message_(message) {}
  const std::string& file() const { return file_; }
  const std::string& jsonPath() const { return jsonPath_; }
  const std::string& message() const { return message_; }

 private:
  std::string file_, jsonPath_, message_;
};

}  // namespace rp
