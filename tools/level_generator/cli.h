#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace rp::levelgen {

// The level generator's command line (`args` without the program name). Returns the exit code:
// 0 done, 1 no winning timing found, 2 a usage error or a file that cannot be written.
int RunGenerator(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

}  // namespace rp::levelgen
