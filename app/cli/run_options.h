#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rp {

// A scene picked by build index or by name (exactly one is used: the index when it is set).
struct SceneChoice {
  std::optional<int> index;
  std::string name;
  bool operator==(const SceneChoice&) const = default;
};

struct RunOptions {
  bool help = false, version = false, headless = false;
  std::optional<long> frames;  // quit after this many frames
  int fps = 60;                // headless fixed frame rate
  SceneChoice scene{0, ""};
  std::filesystem::path content, userdir;  // empty: the caller picks the defaults
  std::optional<uint64_t> seed;
  std::filesystem::path input, events, dump;
  std::filesystem::path screenshot;       // PNG of the last frame
  std::filesystem::path record;           // the window's session, written as an input script
  std::optional<int64_t> calendarTime;    // seconds the calendar's clock starts at; none: the front end's
  bool listComponents = false;            // print the component reference and exit
  int windowWidth = 0, windowHeight = 0;  // --size; 0: a portrait size that fits the display
  bool fullscreen = false;
  bool mute = false;  // no sound device is opened

  bool check = false;      // check the content and exit
  bool autoplay = false;   // the playing bot touches and lifts instead of the player
  bool allLevels = false;  // with autoplay: every level of the build list
  std::string report;      // with autoplay: "text", "markdown" or "json"; empty: none
  int jobs = 0;            // levels played at once by --all; 0: one per processor
  bool operator==(const RunOptions&) const = default;
};

struct ParsedCommandLine {
  RunOptions options;
  std::string error;  // empty on success; otherwise names the argument
};

// `args` leaves out the program name. Values go as `--opt value` or `--opt=value`; an option given
// twice keeps the last value.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args);

// The --help text, listing every option.
std::string UsageText();

}  // namespace rp
