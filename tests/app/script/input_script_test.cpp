/*
 * Checks the parser that turns input script text into commands and the loader that reads such text
 * from a file. A script is taken whole or refused whole: a parse error names the file, line and
 * problem and comes with an empty command list. The tables cover syntax, finger state carried from
 * line to line, number ranges and the length of messages. The file tests cover which files may be
 * read and how large they may be.
 */
#include "app/script/input_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <limits>

#include "tests/support/temp_folder.h"

namespace rp {
namespace {

using Kind = ScriptCommand::Kind;

constexpr std::string_view kEveryCommand = R"(# opens level 1 and rolls for a while
0 load Level 1
0 down                      # centre of the screen
1 set BallController.NormalSpeed 7.5
1 set TextLabel.text "score # 1"   # the '#' in the string is not a comment
1 set Track.points [[0, 0, 0], [0, 0, 10]]

   
2	move 100 200.5
3 down 1 -10 20
4 move 1 30 40
5 up
5 up 1
6 down 2
6 up 2
6 down 4 360 640
7 call GameManager.RestartLevel
8 press Play Button
9 load 2
9 quit
)";

TEST(InputScript, ParsesEveryCommand) {
  const ParsedScript parsed = ParseInputScript(kEveryCommand, "play.txt");
  ASSERT_EQ(parsed.error, "");
  struct Expected {
    long frame;
    Kind kind;
    int line;
    int finger;
    // Empty when the line gives no X and Y, which is not the same as a touch at 0, 0.
    std::optional<glm::vec2> position;
    // The target keeps its inner spaces, as in "Level 1" or "Play Button". The value is the JSON
    // text as written, so a string still has its quotes.
    std::string target, value;
  };
  // The number of arguments tells a finger from a position. Two numbers are X and Y for finger 0,
  // so "move 100 200.5" moves finger 0; three are finger, X and Y, so "down 1 -10 20" puts finger
  // 1 at -10, 20; a single number after down or up is a finger.
  const Expected expected[] = {
      {0, Kind::Load, 2, 0, {}, "Level 1", ""},
      {0, Kind::Down, 3, 0, {}, "", ""},
      {1, Kind::Set, 4, 0, {}, "BallController.NormalSpeed", "7.5"},
      {1, Kind::Set, 5, 0, {}, "TextLabel.text", "\"score # 1\""},
      {1, Kind::Set, 6, 0, {}, "Track.points", "[[0, 0, 0], [0, 0, 10]]"},
      {2, Kind::Move, 9, 0, glm::vec2(100, 200.5f), "", ""},
      {3, Kind::Down, 10, 1, glm::vec2(-10, 20), "", ""},
      {4, Kind::Move, 11, 1, glm::vec2(30, 40), "", ""},
      {5, Kind::Up, 12, 0, {}, "", ""},
      {5, Kind::Up, 13, 1, {}, "", ""},
      {6, Kind::Down, 14, 2, {}, "", ""},
      {6, Kind::Up, 15, 2, {}, "", ""},
      {6, Kind::Down, 16, 4, glm::vec2(360, 640), "", ""},
      {7, Kind::Call, 17, 0, {}, "GameManager.RestartLevel", ""},
      {8, Kind::Press, 18, 0, {}, "Play Button", ""},
      {9, Kind::Load, 19, 0, {}, "2", ""},
      {9, Kind::Quit, 20, 0, {}, "", ""},
  };
  // Must hold before the loop, which indexes the command list by the table's size.
  ASSERT_EQ(parsed.script.commands.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const ScriptCommand& c = parsed.script.commands[i];
    const Expected& e = expected[i];
    SCOPED_TRACE("line " + std::to_string(e.line));
    EXPECT_EQ(c.frame, e.frame);
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(c.line, e.line);
    EXPECT_EQ(c.finger, e.finger);
    EXPECT_EQ(c.position, e.position);
    EXPECT_EQ(c.target, e.target);
    EXPECT_EQ(c.value, e.value);
  }
}

TEST(InputScript, EmptyAndCommentOnlyScriptsHaveNoCommands) {
  // A script with nothing to do is valid, and tabs and carriage returns count as blank space.
  for (std::string_view text : {"", "\n\n", "# nothing\n   # at all\r\n", "\t \r\n"}) {
    const ParsedScript parsed = ParseInputScript(text, "empty.txt");
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.script.commands.empty());
  }
}

TEST(InputScript, WindowsLineEndingsAreFine) {
  // A carriage return kept as part of the line would end up in the last word, making the name
  // "Play\r" and the last finger "1\r".
  const ParsedScript parsed = ParseInputScript("0 down 1 5 6\r\n1 press Play\r\n2 up 1\r\n", "crlf.txt");
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.script.commands.size(), 3u);
  EXPECT_EQ(parsed.script.commands[0].position, glm::vec2(5, 6));
  EXPECT_EQ(parsed.script.commands[1].target, "Play");
}

TEST(InputScript, BadLinesNameFileLineAndProblem) {
  struct Case {
    std::string text;
    int line;
    std::string message;
  };
  // Command words are case-sensitive. Frames are whole numbers from 0 up that may repeat but not
  // go back, and a finger of 10 or more, or below 0, is refused. A coordinate that is no number,
  // or too large even for a double, is quoted alone, while nan and inf give a message that quotes
  // both coordinates. The finger cases depend on earlier lines: a finger must be down before it
  // moves or lifts, and up before it goes down again.
  const Case cases[] = {
      {"0 jump", 1, "unknown command \"jump\""},
      {"0 Down", 1, "unknown command \"Down\""},
      {"5", 1, "missing command after the frame"},
      {"\n\nx down", 3, "bad frame \"x\""},
      {"-1 down", 1, "bad frame \"-1\""},
      {"1.5 down", 1, "bad frame \"1.5\""},
      {"99999999999999999999 quit", 1, "bad frame \"99999999999999999999\""},
      {"3 quit\n# comment\n2 quit", 3, "frame 2 comes after frame 3"},
      {"0 down 10", 1, "bad finger \"10\""},
      {"0 down 123", 1, "bad finger \"123\""},
      {"0 down x 1 2", 1, "bad finger \"x\""},
      {"0 up -1", 1, "bad finger \"-1\""},
      {"0 down 1 2 x", 1, "bad coordinate \"x\""},
      {"0 down 1 2 3px", 1, "bad coordinate \"3px\""},
      {"0 down nan 1", 1, "bad coordinates \"nan\" \"1\""},
      {"0 down 1 inf", 1, "bad coordinates \"1\" \"inf\""},
      {"0 down 1e999 0", 1, "bad coordinate \"1e999\""},
      {"0 down\n1 move 5", 2, "missing arguments: move [FINGER] X Y"},
      {"0 down 0 1 2 3", 1, "extra arguments: down [FINGER] [X Y]"},
      {"0 down\n0 up 0 0", 2, "extra arguments: up [FINGER]"},
      {"0 quit now", 1, "extra arguments: quit"},
      {"0 call", 1, "missing arguments: call TYPE.OPERATION"},
      {"0 call A.B C", 1, "extra arguments: call TYPE.OPERATION"},
      {"0 call GameManager", 1, "bad target \"GameManager\""},
      {"0 call Game.Manager.Restart", 1, "bad target \"Game.Manager.Restart\""},
      {"0 call 2D.Restart", 1, "bad target \"2D.Restart\""},
      {"0 call GameManager.", 1, "bad target \"GameManager.\""},
      {"0 set Ball.speed", 1, "missing arguments: set TYPE.FIELD VALUE"},
      {"0 set", 1, "missing arguments: set TYPE.FIELD VALUE"},
      {"0 set Ball-x.speed 1", 1, "bad target \"Ball-x.speed\""},
      {"0 set Ball.speed fast", 1, "bad JSON value fast"},
      {"0 set Ball.speed [1, 2", 1, "bad JSON value [1, 2"},
      {"0 set Ball.speed 1 2", 1, "bad JSON value 1 2"},
      {"0 set Label.text \"open", 1, "bad JSON value \"open"},
      {"0 set Ball.speed " + std::string(100000, '['), 1, "JSON value nested deeper than 256 levels at /0/0/0/0/"},
      {"0 press   # nothing to press", 1, "missing arguments: press NAME"},
      {"0 load", 1, "missing arguments: load N|NAME"},
      {"0 down\n1 down 0 5 5", 2, "finger 0 is already down (since line 1)"},
      {"0 down 3\n0 up 3\n0 move 3 1 1", 3, "finger 3 is not down"},
      {"0 up", 1, "finger 0 is not down"},
      {"0 down 1\n2 up 2", 2, "finger 2 is not down"},
  };
  for (const Case& c : cases) {
    const ParsedScript parsed = ParseInputScript(c.text, "bad.txt");
    const std::string prefix = "bad.txt:" + std::to_string(c.line) + ": ";
    // Compares only as many characters as the table supplies. For "0 jump" that is 11 for
    // "bad.txt:1: " and 22 for the message; the entry with 100000 brackets stops partway through
    // the path, so the rest of that message is left open.
    EXPECT_EQ(parsed.error.substr(0, prefix.size() + c.message.size()), prefix + c.message) << c.text;
    // Good lines before the bad one are dropped too, as in the case where "0 down" comes before a
    // faulty second line.
    EXPECT_TRUE(parsed.script.commands.empty()) << c.text;
  }
}

TEST(InputScript, LoadsFromFileAndNamesAFileItCannotRead) {
  testing::TempFolder folder;
  const auto good = folder.Write("play.txt", "0 down\n10 up\n");
  const ParsedScript loaded = LoadInputScript(good);
  EXPECT_EQ(loaded.error, "");
  EXPECT_EQ(loaded.script.commands.size(), 2u);

  const auto bad = folder.Write("bad.txt", "0 down\n1 fly\n");
  // The loader names the file by the path it was given, folder included.
  EXPECT_EQ(LoadInputScript(bad).error, bad.string() + ":2: unknown command \"fly\"");

  // One path does not exist and the other is a folder; both get the same message with no further
  // reason.
  for (const auto& unreadable : {folder.path() / "missing.txt", folder.path()}) {
    EXPECT_EQ(LoadInputScript(unreadable).error, unreadable.string() + ": cannot read the input script");
  }
}

TEST(InputScript, AnyFiniteCoordinateIsTaken) {
  const float largest = std::numeric_limits<float>::max();
  const struct {
    const char* text;
    glm::vec2 position;
  } cases[] = {
      {"0 down 1e-50 5", {0.0f, 5.0f}},
      {"0 down 1e-400 -2.5", {0.0f, -2.5f}},
      {"0 down 1e300 -1e300", {largest, -largest}},
      {"0 down -0 360", {0.0f, 360.0f}},
  };
  for (const auto& c : cases) {
    const ParsedScript parsed = ParseInputScript(c.text, "play.txt");
    ASSERT_EQ(parsed.error, "") << c.text;
    EXPECT_EQ(parsed.script.commands.at(0).position, c.position) << c.text;
  }
}

TEST(InputScript, AMessageQuotesOnlyTheStartOfAHugeLine) {
  const std::string word(10'000'000, 'x');
  // The huge word stands in turn as command, target, JSON value and coordinate, because each has a
  // message of its own that quotes the text.
  for (const std::string& line : {"0 " + word, "0 call " + word, "0 set A.b " + word, "0 down 1 " + word}) {
    const ParsedScript parsed = ParseInputScript(line, "play.txt");
    EXPECT_NE(parsed.error, "");
    EXPECT_LT(parsed.error.size(), 400u) << parsed.error.substr(0, 60);
  }
}

TEST(InputScript, ReadsOnlyRegularFilesUpToTheSizeLimitWithoutBlocking) {
  testing::TempFolder folder;
  const std::filesystem::path pipe = folder.path() / "pipe";
  // Opening a pipe that has no writer normally waits for one, so the loader has to find out the
  // file type without such an open or this test would hang.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::filesystem::path huge = folder.Write("huge.txt", "");
  // Growing the file this way gives it its size without writing the bytes out by hand; one byte
  // over the limit is enough to be refused.
  std::filesystem::resize_file(huge, kMaxInputScriptBytes + 1);
  const std::filesystem::path atLimit = folder.Write("limit.txt", "0 quit\n");
  std::filesystem::resize_file(atLimit, kMaxInputScriptBytes);  // the rest are blank bytes the parser rejects
  const struct {
    std::filesystem::path file;
    std::string problem;
  } cases[] = {
      {pipe, ": cannot read the input script: not a regular file"},
      {"/dev/zero", ": cannot read the input script: not a regular file"},
      {huge, ": cannot read the input script: larger than 64 MB"},
  };
  // The device /dev/zero has no end, so it has to be refused by its type and not by reading until
  // the limit.
  for (const auto& c : cases) EXPECT_EQ(LoadInputScript(c.file).error, c.file.string() + c.problem);
  // Only the complaint about size is ruled out, since the padded text can still give a parse
  // error.
  EXPECT_EQ(LoadInputScript(atLimit).error.find("larger than"), std::string::npos) << "the limit itself is allowed";
}

}  // namespace
}  // namespace rp
