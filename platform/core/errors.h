#pragma once

#include <stdexcept>
#include <string>

namespace rp {

// Thrown when game code dereferences a reference whose target is empty or removed. The engine
// catches it at the hook boundary, logs where it happened, and the frame goes on.
class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace rp
