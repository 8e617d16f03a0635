#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace rp {

// One fault found in the content: "FILE at JSON-PATH: what is wrong" (the place is left out when
// the fault belongs to the file as a whole).
struct ContentProblem {
  std::string file;
  std::string jsonPath;
  std::string message;
  std::string Text() const;
};

// Loads every scene of the build list in a fresh engine, runs its first frames and reports what
// would fail or misbehave in play: load errors, errors logged by components, skin tables of
// different lengths, sounds the game asks for that the sound table lacks, and, in the levels (the
// scenes named "Level N"), a missing ball, camera, pre-end trigger, end trigger or chest, a key
// whose path does not reach the end and an EndDistance that does not match the track.
std::vector<ContentProblem> CheckContent(const std::filesystem::path& contentDir);

// The levels of the build list are the scenes named "Level N".
bool IsLevelName(const std::string& name);

// `rollpath --check`: prints each problem on `out` and a closing line; 0 when clean, 1 otherwise.
int RunContentCheck(const std::filesystem::path& contentDir, std::ostream& out);

}  // namespace rp
