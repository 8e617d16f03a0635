/*
 * Turns the text of an input script into commands in file order, or into one error message.
 * LoadInputScript reads the file within the size limit and passes the text to ParseInputScript,
 * which cuts it into lines and has ParseLine take each apart. The helpers work on views into that
 * text, and a ScriptCommand copies what it keeps. They report trouble by throwing LineError; the
 * line loop catches the first one, adds file and line, and gives up the whole script. TouchesOf
 * later picks out the touches.
 */
#include "app/script/input_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/input/input.h"
#include "platform/scene_io/json_depth.h"

namespace rp {
namespace {

using Kind = ScriptCommand::Kind;

struct CommandName {
  std::string_view word;
  Kind kind;
};

// Words are compared exactly, so "Down" is an unknown command.
constexpr CommandName kCommands[] = {
    {"down", Kind::Down}, {"move", Kind::Move},   {"up", Kind::Up},     {"call", Kind::Call},
    {"set", Kind::Set},   {"press", Kind::Press}, {"load", Kind::Load}, {"quit", Kind::Quit},
};

// '\r' counts as a blank so that lines ending in CR LF parse like others. '\n' is not needed, as
// lines are cut there.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// A '#' starts a comment unless it is inside a double-quoted string (a JSON value may hold one).
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // Steps over the character after a backslash, so the escaped quote in "a\"#b" does not end the
    // string and the '#' stays part of the value.
    if (quoted && line[i] == '\\') {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (line[i] == '#' && !quoted) {
      return line.substr(0, i);
    }
  }
  return line;
}

// Splits off the first word; `rest` keeps what follows, trimmed.
std::string_view NextWord(std::string_view& rest) {
  size_t end = 0;
  while (end < rest.size() && !IsSpace(rest[end])) ++end;
  // From "12  down 3" this takes "12" and leaves "down 3". When nothing is left, both are empty,
  // which callers use to notice a missing word.
  const std::string_view word = rest.substr(0, end);
  rest = Trim(rest.substr(end));
  return word;
}

// `rest` must start at a word; a leading blank would give an empty first entry. Each round takes
// at least one character away, so the loop ends.
std::vector<std::string_view> Words(std::string_view rest) {
  std::vector<std::string_view> words;
  while (!rest.empty()) words.push_back(NextWord(rest));
  return words;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsIdentifier(std::string_view text) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (text.empty() || !letter(text[0])) return false;
  for (char c : text) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

// Messages quote at most a few hundred characters of a line, however long it is.
std::string Quoted(std::string_view text) { return "\"" + Shortened(text) + "\""; }

// What went wrong on one line; thrown inside this file only, caught per line.
struct LineError {
  std::string message;
};

template <class T>
T ParseNumber(std::string_view text, const std::string& what) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops without an error at the first character that does not fit, so "12x" is only
  // refused by comparing the end.
  if (error != std::errc() || end != text.data() + text.size()) throw LineError{"bad " + what + " " + Quoted(text)};
  return value;
}

long ParseFrame(std::string_view text) {
  // The digit test keeps out a minus sign, which from_chars would accept. A number too large for a
  // long is caught in ParseNumber.
  if (!AllDigits(text)) throw LineError{"bad frame " + Quoted(text) + " (a whole number from 0 up)"};
  return ParseNumber<long>(text, "frame");
}

int ParseFinger(std::string_view text) {
  const std::string message = "bad finger " + Quoted(text) + " (0 to " + std::to_string(Input::kMaxFingers - 1) + ")";
  // More than two digits are refused before conversion, so a very long number gets this message
  // with the valid range. It also refuses "007", though its value would be 7.
  if (!AllDigits(text) || text.size() > 2) throw LineError{message};
  const int finger = ParseNumber<int>(text, "finger");
  if (finger >= Input::kMaxFingers) throw LineError{message};
  return finger;
}

// A number too small for a double reads as 0; one too large is no coordinate.
double ParseCoordinate(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool whole = end == text.data() + text.size();
  // from_chars reports the same error for too small and too large and leaves the value alone, so
  // strtod tells them apart: "1e-999" gives 0 and is taken, "1e999" gives infinity and falls
  // through to the error. The copy supplies the terminating null strtod needs.
  if (error == std::errc::result_out_of_range && whole && std::strtod(std::string(text).c_str(), nullptr) == 0.0)
    return 0.0;
  if (error != std::errc() || !whole) throw LineError{"bad coordinate " + Quoted(text)};
  return value;
}

// Any finite coordinate is taken; beyond the range of a float it is the largest float of its sign.
glm::vec2 ParsePosition(std::string_view x, std::string_view y) {
  const double fx = ParseCoordinate(x);
  const double fy = ParseCoordinate(y);
  // from_chars also reads "inf" and "nan", which must not become positions.
  if (!std::isfinite(fx) || !std::isfinite(fy)) throw LineError{"bad coordinates " + Quoted(x) + " " + Quoted(y)};
  // Clamped before the cast, because converting a double outside the float range is undefined.
  // 1e300 becomes about 3.4e38.
  constexpr double kLargest = std::numeric_limits<float>::max();
  return {static_cast<float>(std::clamp(fx, -kLargest, kLargest)),
          static_cast<float>(std::clamp(fy, -kLargest, kLargest))};
}

void CheckCount(const std::vector<std::string_view>& args, size_t least, size_t most, std::string_view usage) {
  if (args.size() < least) throw LineError{"missing arguments: " + std::string(usage)};
  if (args.size() > most) throw LineError{"extra arguments: " + std::string(usage)};
}

// `[FINGER] [X Y]`: one word is a finger, two are a position, three are both.
void ParseFingerAndPosition(const std::vector<std::string_view>& args, ScriptCommand& command) {
  // An odd count means that a finger comes first; otherwise the finger stays 0. "1 200 300" is
  // finger 1 at (200, 300), and "200 300" is finger 0 at the same place.
  if (args.size() % 2 == 1) command.finger = ParseFinger(args[0]);
  if (args.size() >= 2) command.position = ParsePosition(args[args.size() - 2], args[args.size() - 1]);
}

void ParseTouch(std::string_view rest, ScriptCommand& command) {
  const std::vector<std::string_view> args = Words(rest);
  // These limits let ParseFingerAndPosition go by the count alone: `move` has at least two words
  // and so a position, while `up` has at most one and so none.
  if (command.kind == Kind::Down) CheckCount(args, 0, 3, "down [FINGER] [X Y]");
  if (command.kind == Kind::Move) CheckCount(args, 2, 3, "move [FINGER] X Y");
  if (command.kind == Kind::Up) CheckCount(args, 0, 1, "up [FINGER]");
  ParseFingerAndPosition(args, command);
}

void ParseMember(std::string_view word, std::string_view usage, ScriptCommand& command) {
  // Splits at the first dot. A second one lands in the member part, where IsIdentifier refuses it,
  // so "A.B.C" is a bad target.
  const size_t dot = word.find('.');
  if (dot == std::string_view::npos || !IsIdentifier(word.substr(0, dot)) || !IsIdentifier(word.substr(dot + 1))) {
    throw LineError{"bad target " + Quoted(word) + ": " + std::string(usage)};
  }
  command.target = std::string(word);
}

void ParseSet(std::string_view rest, ScriptCommand& command) {
  const std::string_view target = NextWord(rest);
  if (target.empty() || rest.empty()) throw LineError{"missing arguments: set TYPE.FIELD VALUE"};
  ParseMember(target, "set TYPE.FIELD VALUE", command);
  try {
    // A trial parse whose result is dropped: bad JSON is reported with its line before the run
    // starts. The command keeps the text, and ScriptPlayer parses it again when it is applied.
    ParseJsonLimited(rest);
  } catch (const JsonTooDeep& e) {
    throw LineError{"JSON value " + std::string(e.what())};
  } catch (const nlohmann::json::exception&) {
    throw LineError{"bad JSON value " + Shortened(rest)};
  }
  command.value = std::string(rest);
}

// Object and scene names may contain spaces, so the target is the rest of the line.
void ParseRestOfLine(std::string_view rest, std::string_view usage, ScriptCommand& command) {
  if (rest.empty()) throw LineError{"missing arguments: " + std::string(usage)};
  command.target = std::string(rest);
}

void ParseArguments(std::string_view rest, ScriptCommand& command) {
  switch (command.kind) {
    case Kind::Down:
    case Kind::Move:
    case Kind::Up: return ParseTouch(rest, command);
    case Kind::Call:
      // With exactly one word counted, the trimmed `rest` is that word and can be passed on whole.
      CheckCount(Words(rest), 1, 1, "call TYPE.OPERATION");
      return ParseMember(rest, "call TYPE.OPERATION", command);
    case Kind::Set: return ParseSet(rest, command);
    case Kind::Press: return ParseRestOfLine(rest, "press NAME", command);
    case Kind::Load: return ParseRestOfLine(rest, "load N|NAME", command);
    case Kind::Quit: return CheckCount(Words(rest), 0, 0, "quit");
  }
}

Kind ParseKind(std::string_view word) {
  for (const CommandName& c : kCommands) {
    if (c.word == word) return c.kind;
  }
  throw LineError{word.empty() ? "missing command after the frame" : "unknown command " + Quoted(word)};
}

// The order matters: each NextWord shortens `rest`, and ParseArguments chooses by the kind set
// just before it.
ScriptCommand ParseLine(std::string_view text, int line) {
  std::string_view rest = text;
  ScriptCommand command{};
  command.frame = ParseFrame(NextWord(rest));
  command.kind = ParseKind(NextWord(rest));
  command.line = line;
  ParseArguments(rest, command);
  return command;
}

// Which fingers are down, and since which line, as the commands run in order.
class FingerCheck {
 public:
  void Apply(const ScriptCommand& command) {
    int& downSince = downSince_[command.finger];
    const std::string finger = "finger " + std::to_string(command.finger);
    if (command.kind == Kind::Down) {
      if (downSince) throw LineError{finger + " is already down (since line " + std::to_string(downSince) + ")"};
      downSince = command.line;
    } else if (command.kind == Kind::Move || command.kind == Kind::Up) {
      if (!downSince) throw LineError{finger + " is not down"};
      if (command.kind == Kind::Up) downSince = 0;
    }
  }

 private:
  std::array<int, Input::kMaxFingers> downSince_{};  // 0: not down
};

// Reads to the end, but never more than the size limit: a file that grows while it is read
// counts as too large.
bool ReadAll(int fd, std::string& text) {
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    // A signal interrupted the read before any data came, so it is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    text.append(buffer, static_cast<size_t>(got));
    // Tested after appending, so the text may pass the limit by up to one buffer. That surplus is
    // how LoadInputScript tells a file that is too large from a read error.
    if (text.size() > static_cast<size_t>(kMaxInputScriptBytes)) return false;
  }
}

}  // namespace

ParsedScript ParseInputScript(std::string_view text, std::string_view fileName) {
  ParsedScript parsed;
  FingerCheck fingers;
  int line = 0;
  // `<=` gives the part after the last newline its turn, even when it is empty. For "a\nb" the
  // starts are 0 and 2, and the next start, 4, is past the size of 3 and ends the loop.
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view content = Trim(StripComment(text.substr(start, end - start)));
    start = end + 1;
    // Counted before blank lines are skipped, so that messages give the line number in the file.
    ++line;
    if (content.empty()) continue;
    try {
      ScriptCommand command = ParseLine(content, line);
      // Equal frames are allowed and run in file order. ScriptPlayer::ApplyFrame relies on frames
      // not going back, since it stops at the first command that is not yet due.
      if (!parsed.script.commands.empty() && command.frame < parsed.script.commands.back().frame) {
        throw LineError{"frame " + std::to_string(command.frame) + " comes after frame " +
                        std::to_string(parsed.script.commands.back().frame) + " (frames must not go back)"};
      }
      fingers.Apply(command);
      parsed.script.commands.push_back(std::move(command));
    } catch (const LineError& e) {
      parsed.error = std::string(fileName) + ":" + std::to_string(line) + ": " + e.message;
      // Drops the commands already read, so a script with an error does not come back half filled.
      parsed.script.commands.clear();
      break;
    }
  }
  return parsed;
}

// Only a regular file is read, so a pipe or a device can neither block the run nor fill memory; it
// is opened without blocking for the same reason.
ParsedScript LoadInputScript(const std::filesystem::path& file) {
  const std::string name = file.string();
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  // The tests run left to right, so `info` is only looked at once fstat has filled it.
  if (fd < 0 || ::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    return {{}, name + ": cannot read the input script"};
  }
  std::string problem;
  if (!S_ISREG(info.st_mode)) problem = "not a regular file";
  // Turns a large file away before reading it; ReadAll still keeps the limit in case the file
  // grows.
  if (problem.empty() && info.st_size > kMaxInputScriptBytes) problem = "larger than 64 MB";
  std::string text;
  // errno is turned into text before close, which could change it.
  if (problem.empty() && !ReadAll(fd, text))
    problem = text.size() > static_cast<size_t>(kMaxInputScriptBytes) ? "larger than 64 MB" : std::strerror(errno);
  ::close(fd);
  if (!problem.empty()) return {{}, name + ": cannot read the input script: " + problem};
  return ParseInputScript(text, name);
}

// Keeps script order and drops the other kinds. A `down` written without coordinates passes on an
// empty position.
std::vector<ScriptedTouch> TouchesOf(const InputScript& script) {
  std::vector<ScriptedTouch> touches;
  for (const auto& c : script.commands) {
    using Kind = ScriptCommand::Kind;
    if (c.kind == Kind::Down) touches.push_back({c.frame, ScriptedTouch::Action::Down, c.finger, c.position});
    if (c.kind == Kind::Move) touches.push_back({c.frame, ScriptedTouch::Action::Move, c.finger, c.position});
    if (c.kind == Kind::Up) touches.push_back({c.frame, ScriptedTouch::Action::Up, c.finger, c.position});
  }
  return touches;
}

}  // namespace rp
