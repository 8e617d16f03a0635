/*
 * Checks the order of the stages within one RunFrame from three sides: services that journal their
 * stage's title, a renderer that notes when it draws and what still exists, and the written frame
 * order compared with kFrameOrder. The journal is a global because the services are created by
 * type, without arguments, so each test that reads it clears it first.
 */
#include "platform/core/frame_loop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/render/renderer.h"

namespace rp {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::vector<std::string> journal;

// Each stage gives a separate type, so one engine can hold several of these services side by side.
template <FrameStage S>
class StageService : public EngineService {
 public:
  static constexpr FrameStage kStage = S;
  // Indexing by the enum's value needs kFrameOrder to list the stages in the order the enum
  // declares them.
  void Step() override { journal.push_back(std::string(kFrameOrder[static_cast<size_t>(S)].title)); }
};

TEST(FrameLoop, ServicesStepInTheirDeclaredStageWhateverOrderTheyWereFirstUsedIn) {
  journal.clear();
  Engine engine;
  // First used in exactly the reverse of the expected order, so stepping in order of first use
  // would fail.
  engine.Service<StageService<FrameStage::PoolReturns>>();
  engine.Service<StageService<FrameStage::Tweens>>();
  engine.Service<StageService<FrameStage::Presses>>();
  engine.Service<StageService<FrameStage::SoundClock>>();
  engine.RunFrame(kFrame);
  EXPECT_EQ(journal, (std::vector<std::string>{"Sound clock", "Presses", "Tweens", "Pool returns"}));
}

// What the world looks like when the frame is drawn.
class PeekingRenderer : public Renderer {
 public:
  ObjectRef doomed;
  bool sawDoomed = false;
  std::vector<std::string>* steps = nullptr;
  void Draw(Engine&) override {
    sawDoomed = !doomed.IsMissing();
    steps->push_back("draw");
  }
};

class EndOfFrameNoter : public Component {
 public:
  std::vector<std::string> steps;
  void OnFirstFrame() override { StartRoutine(Run()); }
  Routine Run() {
    steps.push_back("routine");
    co_await EndOfFrame{};
    steps.push_back("end of frame");
  }
};

TEST(FrameLoop, DrawingComesAfterRoutinesAndServicesAndBeforeTheEndOfFrameAndRemovals) {
  journal.clear();
  Engine engine;
  engine.Service<StageService<FrameStage::Tweens>>();
  auto& noter = engine.CreateObject("noter").AddComponent<EndOfFrameNoter>();
  PeekingRenderer renderer;
  // The renderer writes into the routine's own list, which puts the draw and the routine's steps
  // in one sequence.
  renderer.steps = &noter.steps;
  renderer.doomed = engine.CreateObject("doomed");
  engine.Remove(*renderer.doomed);
  engine.SetRenderer(&renderer);
  engine.RunFrame(kFrame);
  EXPECT_EQ(noter.steps, (std::vector<std::string>{"routine", "draw", "end of frame"}));
  EXPECT_EQ(journal, (std::vector<std::string>{"Tweens"})) << "services stepped before the draw";
  EXPECT_TRUE(renderer.sawDoomed) << "an object removed this frame is still drawn";
  EXPECT_TRUE(renderer.doomed.IsMissing());
}

// The numbered steps of "One frame" in docs/frame-order.md, by their bold titles.
std::vector<std::string> DocumentedStages() {
  std::ifstream in(std::string(ROLLPATH_SOURCE_DIR) + "/docs/frame-order.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  const size_t start = doc.find("## One frame");
  const size_t end = doc.find("\n## ", start + 1);
  // With the heading missing, start is npos and substr throws, so the test fails instead of
  // comparing nothing. If no further heading follows, the section runs to the end of the text.
  const std::string section = doc.substr(start, end - start);
  std::vector<std::string> titles;
  // Matches a line such as "3. **Tweens.**" and captures the title without its full stop, the form
  // kFrameOrder uses.
  const std::regex step(R"(\n\d+\. \*\*([^*]+)\.\*\*)");
  for (std::sregex_iterator it(section.begin(), section.end(), step), last; it != last; ++it)
    titles.push_back((*it)[1]);
  return titles;
}

TEST(FrameLoop, TheFrameOrderDocumentWalksThroughTheSameStages) {
  std::vector<std::string> declared;
  for (const FrameStageInfo& info : kFrameOrder) declared.emplace_back(info.title);
  EXPECT_EQ(DocumentedStages(), declared);
}

}  // namespace
}  // namespace rp
