/*
 * Runs an engine frame by frame with queued finger changes and checks which element lies under a
 * point and which button a touch presses. A test queues changes with Next, Frame makes the engine
 * poll them for that frame's number, and counters bound to the buttons show the outcome.
 * Coordinates start at the top left with y growing downwards. The tests share one layout of
 * overlapping elements, where those made later lie on top within a layer.
 */
#include "platform/ui/ui_input.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/ui_elements.h"

namespace rp {
namespace {

// Finger changes queued by the test for a given frame.
class QueuedInput : public InputSource {
 public:
  // Changes queued for the same frame are applied in the order they were added, so a press and its
  // release can share a frame. Looking up a frame with nothing queued just yields an empty list.
  std::map<long, std::vector<std::function<void(Input&)>>> byFrame;
  void Poll(long frame, Input& input) override {
    for (auto& apply : byFrame[frame]) apply(input);
  }
};

// A menu at the bottom of the portrait screen with a play button, a pause panel (hidden) whose
// backdrop covers the whole screen, and a HUD bar that lets touches through.
class UiScreen : public ::testing::Test {
 protected:
  UiScreen() {
    auto source = std::make_unique<QueuedInput>();
    // The plain pointer is taken before ownership moves to the engine, since the tests go on
    // queueing through it.
    input = source.get();
    engine.SetInputSource(std::move(source));
    SceneObject& ui = engine.CreateObject("UI");
    hud = &Element<Image>("HudBar", ui, {360, 60}, {600, 40});
    hud->raycastTarget = false;
    caption = &Element<TextLabel>("Title", ui, {360, 300}, {500, 120});
    menu = &engine.CreateObject("MainMenu", &ui);
    play = &Element<Button>("Play", *menu, {360, 1000}, {300, 120});
    Bind(*play, playPresses);
    // Made after the menu, so its backdrop lies over the play button once shown; Resume is made
    // after the backdrop for the same reason. The panel is hidden before its children are added,
    // so they stay out of play until a test shows it.
    pausePanel = &engine.CreateObject("PausePanel", &ui);
    pausePanel->SetActive(false);
    backdrop = &Element<Image>("Backdrop", *pausePanel, {360, 640}, {720, 1280});
    resume = &Element<Button>("Resume", *pausePanel, {360, 640}, {300, 120});
    Bind(*resume, resumePresses);
  }

  template <class T>
  T& Element(const char* name, SceneObject& parent, glm::vec2 centre, glm::vec2 size) {
    return testing::AddElement<T>(engine, name, parent, centre, size);
  }
  // Adds a binding by hand, without a scene lookup. The counter is captured by reference and must
  // live as long as the button can be pressed.
  void Bind(Button& button, int& counter) {
    button.onClick.push_back({"", "", "", button, [&counter](Component&) { ++counter; }});
  }
  // Sets the pointer and asks at once, with no frame in between, so the answer reflects the
  // elements as they are at the moment of the call.
  bool OverUiAt(glm::vec2 point) {
    engine.input().SetPointerPosition(point);
    return engine.input().IsPointerOverUi();
  }
  // Queues a finger change for the next frame.
  void Next(std::function<void(Input&)> change) {
    // The frame count read here is the number the next RunFrame polls with, so Next has to come
    // before Frame. Everything queued between two Frame calls lands in the same frame.
    input->byFrame[engine.time().frameCount()].push_back(std::move(change));
  }
  void Frame() { engine.RunFrame(1.0f / 60.0f); }
  // Takes two frames, the press in the first and the release in the second.
  void Tap(glm::vec2 at) {
    Next([at](Input& in) { in.PressFinger(0, at); });
    Frame();
    Next([](Input& in) { in.ReleaseFinger(0); });
    Frame();
  }

  Engine engine;
  QueuedInput* input = nullptr;
  Image* hud = nullptr;
  TextLabel* caption = nullptr;
  SceneObject* menu = nullptr;
  Button* play = nullptr;
  SceneObject* pausePanel = nullptr;
  Image* backdrop = nullptr;
  Button* resume = nullptr;
  int playPresses = 0;
  int resumePresses = 0;
};

TEST_F(UiScreen, PointerIsOverUiOnlyInsideActiveElementsThatBlockIt) {
  struct Case {
    glm::vec2 point;
    bool over;
    const char* why;
  };
  // Play is 300 by 120 around {360, 1000}, so it spans x 210 to 510 and y 940 to 1060. The points
  // at 209 and 1061 are one step outside.
  const Case menuShown[] = {
      {{360, 1000}, true, "centre of the play button"},
      {{210, 940}, true, "its top-left corner counts"},
      {{209, 1000}, false, "just left of it"},
      {{360, 1061}, false, "just below it"},
      {{360, 60}, false, "the HUD bar does not catch the pointer"},
      {{360, 300}, false, "neither does a label"},
      {{360, 640}, false, "the pause panel is hidden"},
  };
  for (const Case& c : menuShown) EXPECT_EQ(OverUiAt(c.point), c.over) << c.why;

  pausePanel->SetActive(true);
  menu->SetActive(false);
  EXPECT_TRUE(OverUiAt({360, 60})) << "the shown backdrop covers the screen";
  EXPECT_TRUE(OverUiAt({0, 0}));
  // With the backdrop letting touches through, only Resume still blocks, from x 210 to 510 and y
  // 580 to 700. {10, 10} is therefore free and {360, 640} is not.
  backdrop->raycastTarget = false;
  EXPECT_FALSE(OverUiAt({10, 10})) << "read when asked, not when shown";
  EXPECT_TRUE(OverUiAt({360, 640})) << "the resume button still does";
  resume->SetEnabled(false);
  EXPECT_FALSE(OverUiAt({360, 640})) << "a disabled button is not there";

  pausePanel->SetActive(false);
  menu->SetActive(true);
  play->interactable = false;
  EXPECT_TRUE(OverUiAt({360, 1000})) << "a button that is not interactable still blocks";
  // Scaling the menu also shifts its child, so the button is put back at {360, 1000} afterwards.
  // At double size it spans y 880 to 1120, which takes in 1100; unscaled it would end at 1060.
  menu->transform().SetLocalScale({2, 2, 1});
  play->object().transform().SetPosition({360, 1000, 0});
  EXPECT_TRUE(OverUiAt({500, 1100})) << "the rectangle grows with the scale";
}

TEST_F(UiScreen, ATapThatBeginsAndEndsOnAButtonPressesItOnRelease) {
  // Both the press here and the later move to {420, 1040} lie inside the button, so a finger that
  // slides within it still makes a tap.
  Next([](Input& in) { in.PressFinger(0, {300, 980}); });
  Frame();
  EXPECT_TRUE(play->pressed());
  EXPECT_EQ(playPresses, 0) << "nothing happens on the way down";
  Next([](Input& in) { in.MoveFinger(0, {420, 1040}); });
  Frame();
  Next([](Input& in) { in.ReleaseFinger(0); });
  Frame();
  EXPECT_EQ(playPresses, 1);
  EXPECT_FALSE(play->pressed());
  Frame();
  EXPECT_EQ(playPresses, 1) << "one press per tap";

  // Both changes go into one queue entry, so the finger is already up again when the frame looks
  // at it. The second frame allows the press to arrive a frame later.
  Next([](Input& in) {
    in.PressFinger(0, {360, 1000});
    in.ReleaseFinger(0);
  });
  Frame();
  Frame();
  EXPECT_EQ(playPresses, 2) << "a tap within one frame still presses";
}

TEST_F(UiScreen, TouchesThatDoNotBothBeginAndEndOnTheButtonPressNothing) {
  struct Case {
    const char* name;
    std::vector<std::function<void(Input&)>> frames;
    int presses;
  };
  // These build a change from a point. The point is captured by value because the change is
  // applied only later, when the frame polls.
  const auto down = [](glm::vec2 p) { return [p](Input& in) { in.PressFinger(0, p); }; };
  const auto move = [](glm::vec2 p) { return [p](Input& in) { in.MoveFinger(0, p); }; };
  const auto up = [](Input& in) { in.ReleaseFinger(0); };
  // Each entry of a sequence gets a frame of its own. Where the finger began and where it ended
  // decide the result; leaving the button in between and coming back does no harm.
  const std::vector<Case> cases = {
      {"dragged off and let go", {down({360, 1000}), move({360, 700}), up}, 0},
      {"dragged off and back on", {down({360, 1000}), move({360, 700}), move({360, 1010}), up}, 1},
      {"began beside it, ended on it", {down({100, 1000}), move({360, 1000}), up}, 0},
      {"cancelled by the system", {down({360, 1000}), [](Input& in) { in.CancelFinger(0); }}, 0},
      {"a second finger's tap",
       {[](Input& in) {
          in.PressFinger(0, {100, 200});
        },
        [](Input& in) {
          // Finger 0 is still held beside the button while finger 1 taps it, and that tap does not
          // count. The last step lifts finger 0, so that no finger stays down.
          in.PressFinger(1, {360, 1000});
        },
        [](Input& in) { in.ReleaseFinger(1); }, up},
       0},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so the count has to start from zero each time.
    playPresses = 0;
    for (const auto& change : c.frames) {
      Next(change);
      Frame();
    }
    // One more frame without changes, so that a press arriving late would still be counted against
    // the case.
    Frame();
    EXPECT_EQ(playPresses, c.presses) << c.name;
    EXPECT_FALSE(play->pressed()) << c.name;
  }
}

TEST_F(UiScreen, ThePressedLookFollowsTheFingerOnAndOffTheButton) {
  Next([](Input& in) { in.PressFinger(0, {360, 1000}); });
  Frame();
  EXPECT_TRUE(play->pressed());
  Next([](Input& in) { in.MoveFinger(0, {360, 500}); });
  Frame();
  EXPECT_FALSE(play->pressed());
  Next([](Input& in) { in.MoveFinger(0, {360, 1000}); });
  Frame();
  EXPECT_TRUE(play->pressed());
  // The pressed look must go at once, without waiting for a frame.
  menu->SetActive(false);
  EXPECT_FALSE(play->pressed()) << "hiding the button lets go of it";
  Next([](Input& in) { in.ReleaseFinger(0); });
  Frame();
  // Shown again only after the finger went up, so a hold from before the hiding must not turn into
  // a press now.
  menu->SetActive(true);
  Frame();
  EXPECT_EQ(playPresses, 0) << "released while hidden";
}

TEST_F(UiScreen, OnlyTheTopElementTakesATap) {
  pausePanel->SetActive(true);
  Tap({360, 1000});
  EXPECT_EQ(playPresses, 0) << "the pause backdrop lies over the play button";
  Tap({360, 640});
  EXPECT_EQ(resumePresses, 1);

  pausePanel->SetActive(false);
  play->interactable = false;
  Tap({360, 1000});
  EXPECT_EQ(playPresses, 0) << "not interactable";

  play->interactable = true;
  // The button can be pressed when the finger goes down and no longer when it lifts, so the state
  // at the release has to be looked at as well.
  Next([](Input& in) { in.PressFinger(0, {360, 1000}); });
  Frame();
  play->interactable = false;
  Next([](Input& in) { in.ReleaseFinger(0); });
  Frame();
  EXPECT_EQ(playPresses, 0) << "made not interactable while held";

  play->interactable = true;
  Next([](Input& in) { in.PressFinger(0, {360, 1000}); });
  Frame();
  // The finger has not moved, but the backdrop is now the top element under it, so the release no
  // longer ends on Play.
  pausePanel->SetActive(true);
  Next([](Input& in) { in.ReleaseFinger(0); });
  Frame();
  EXPECT_EQ(playPresses, 0) << "a panel shown over the held button takes the release";
}

// A level's own display is made after the game's screens but lies under them.
TEST_F(UiScreen, ALowerLayerMadeLaterLiesUnderTheScreens) {
  SceneObject& levelDisplay = engine.CreateObject("LevelDisplay");
  // By creation order alone this display would lie on top, being made last; the negative order has
  // to outweigh that.
  levelDisplay.AddComponent<UiLayer>().order = -1;
  levelDisplay.SetActive(false);
  int levelPresses = 0;
  Button& levelButton = Element<Button>("LevelButton", levelDisplay, {360, 1000}, {300, 120});
  Bind(levelButton, levelPresses);
  // Activated only once the button is complete, so being shown late must not lift it above the
  // screens either. Both buttons cover the same rectangle, so the tap tells which one is on top.
  levelDisplay.SetActive(true);
  Tap({360, 1000});
  EXPECT_EQ(playPresses, 1);
  EXPECT_EQ(levelPresses, 0);
  EXPECT_LT(levelButton.stackingOrder(), play->stackingOrder());
  EXPECT_LT(play->stackingOrder(), resume->stackingOrder()) << "within a layer the later one is on top";
}

TEST_F(UiScreen, ABindingThatHidesItsPanelDoesNotCutTheOthersShort) {
  // Each binding stamps the next number when it runs, so 1 and 2 prove the order and a 0 would
  // mean that it never ran.
  int order = 0;
  int hidAt = 0;
  int countedAt = 0;
  // Drops the counting binding added by the fixture, leaving just the two below.
  play->onClick.clear();
  play->onClick.push_back({"", "", "", *play, [&](Component&) {
                             hidAt = ++order;
                             menu->SetActive(false);
                           }});
  play->onClick.push_back({"", "", "", *play, [&](Component&) { countedAt = ++order; }});
  Tap({360, 1000});
  EXPECT_EQ(hidAt, 1);
  EXPECT_EQ(countedAt, 2) << "a binding that hides the panel does not cut the rest short";
  EXPECT_FALSE(menu->activeSelf());
  Tap({360, 1000});
  EXPECT_EQ(order, 2) << "the hidden button is gone";
}

}  // namespace
}  // namespace rp
