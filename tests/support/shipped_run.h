#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner/headless_runner.h"
#include "platform/scene_io/describe.h"
#include "tests/support/temp_folder.h"

namespace rp::testing {

// The shipped game run headless as the command line runs it: a script of touches and presses,
// the event log and the dump kept for the checks. Each run starts from a fresh save folder.
class ShippedRun {
 public:
  // Plays `script` from scene `scene` for `frames` frames; returns the dump. `picture`, when given,
  // is the screenshot's file name in the run's folder.
  Json Play(const std::string& script, long frames, std::string_view scene = "1", std::string_view picture = {}) {
    folder_.Write("script.txt", script);
    const std::string user = (folder_.path() / ("user" + std::to_string(++runs_))).string();
    std::vector<std::string> args = {"--headless",
                                     "--scene",
                                     std::string(scene),
                                     "--frames",
                                     std::to_string(frames),
                                     "--userdir",
                                     user,
                                     "--input",
                                     (folder_.path() / "script.txt").string(),
                                     "--events",
                                     (folder_.path() / "events.jsonl").string(),
                                     "--dump",
                                     (folder_.path() / "dump.json").string()};
    if (!picture.empty()) {
      args.push_back("--screenshot");
      args.push_back((folder_.path() / picture).string());
    }
    const std::vector<std::string_view> views(args.begin(), args.end());
    const ParsedCommandLine parsed = ParseCommandLine(views);
    EXPECT_EQ(parsed.error, "");
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadless(parsed.options, out, err), 0) << err.str();
    return Json::parse(folder_.Read("dump.json"));
  }

  std::string EventText() const { return folder_.Read("events.jsonl"); }
  std::vector<Json> Events(std::string_view kind) const {
    std::vector<Json> found;
    std::istringstream lines(EventText());
    for (std::string line; std::getline(lines, line);) {
      Json event = Json::parse(line);
      if (event["kind"] == kind) found.push_back(std::move(event));
    }
    return found;
  }
  // The frames in which the named sound was played.
  std::vector<long> SoundFrames(std::string_view name) const {
    std::vector<long> frames;
    for (const Json& event : Events("sound")) {
      if (event["name"] == name) frames.push_back(event["frame"].get<long>());
    }
    return frames;
  }
  const TempFolder& folder() const { return folder_; }

 private:
  TempFolder folder_;
  int runs_ = 0;
};

// The dumped object at `path`, or null.
inline const Json* DumpedObject(const Json& dump, std::string_view path) {
  for (const auto& object : dump["objects"]) {
    if (object["path"] == path) return &object;
  }
  return nullptr;
}

}  // namespace rp::testing
