/*
 * Feeds finger, mouse and pointer changes into an Input and compares the list of touches frame by
 * frame. BeginFrame drops the touches that ended in the frame before and turns began and moved
 * into stationary. Changes made after it show at once, except that a release or cancel in the same
 * frame as the press waits for the next BeginFrame. The list is compared as text, so one check
 * covers fingers, phases and order. The later tests drive the same Input from a list of timed
 * changes.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/input/scripted_touch_source.h"

namespace rp {
namespace {

using Phase = TouchPhase;

// "finger:phase" of every touch, in order.
std::string Touches(const Input& input) {
  // Indexed by the number of the phase, so the order must match that of TouchPhase.
  static constexpr const char* kNames[] = {"began", "moved", "stationary", "ended", "cancelled"};
  std::string text;
  for (int i = 0; i < input.TouchCount(); ++i) {
    const Touch& t = input.GetTouch(i);
    text += (i ? " " : "") + std::to_string(t.fingerId) + ":" + kNames[static_cast<int>(t.phase)];
  }
  return text;
}

TEST(Input, ATouchGoesThroughItsPhasesFrameByFrame) {
  Input input;
  input.BeginFrame();
  input.PressFinger(0, {10, 20});
  EXPECT_EQ(Touches(input), "0:began");
  input.BeginFrame();
  EXPECT_EQ(Touches(input), "0:stationary");
  input.BeginFrame();
  input.MoveFinger(0, {15, 20});
  EXPECT_EQ(Touches(input), "0:moved");
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(15, 20));
  input.BeginFrame();
  input.MoveFinger(0, {15, 20});
  EXPECT_EQ(Touches(input), "0:stationary") << "a move to where the finger already is changes nothing";
  input.BeginFrame();
  input.ReleaseFinger(0);
  EXPECT_EQ(Touches(input), "0:ended");
  // An ended touch stays listed for the frame it ended in and keeps its last position.
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(15, 20));
  input.BeginFrame();
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST(Input, TwoFingersKeepTheOrderTheyWentDownIn) {
  Input input;
  input.BeginFrame();
  input.PressFinger(3, {1, 1});
  input.BeginFrame();
  input.PressFinger(1, {2, 2});
  EXPECT_EQ(Touches(input), "3:stationary 1:began");
  input.BeginFrame();
  input.ReleaseFinger(3);
  input.MoveFinger(1, {4, 4});
  EXPECT_EQ(Touches(input), "3:ended 1:moved");
  input.BeginFrame();
  input.PressFinger(3, {5, 5});
  EXPECT_EQ(Touches(input), "1:stationary 3:began") << "finger 3 went down again after finger 1";
}

TEST(Input, ATapWithinOneFrameBeginsThenEndsTheNextFrame) {
  Input input;
  input.BeginFrame();
  input.PressFinger(0, {1, 1});
  input.MoveFinger(0, {2, 2});
  // Were the end shown at once, a reader that looks once a frame would never see this touch begin.
  input.ReleaseFinger(0);
  EXPECT_EQ(Touches(input), "0:began");
  // The move within the frame sets the position, though the phase stays began.
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(2, 2));
  input.BeginFrame();
  EXPECT_EQ(Touches(input), "0:ended");
  input.BeginFrame();
  EXPECT_EQ(Touches(input), "");

  input.PressFinger(1, {1, 1});
  // A cancel in the frame of the press is put off in the same way as a release.
  input.CancelFinger(1);
  input.BeginFrame();
  EXPECT_EQ(Touches(input), "1:cancelled");
  input.BeginFrame();
  EXPECT_EQ(Touches(input), "");
}

TEST(Input, ChangesWithinOneFrameAreMerged) {
  Input input;
  input.BeginFrame();
  input.PressFinger(0, {1, 1});
  input.ReleaseFinger(0);
  // Pressing again takes back the release that was waiting, so the next frame shows no end.
  input.PressFinger(0, {3, 3});
  input.BeginFrame();
  EXPECT_EQ(Touches(input), "0:stationary") << "down, up and down again in one frame is a touch that stays down";

  input.BeginFrame();
  input.ReleaseFinger(0);
  // The finger was down before this frame, so lifting it and putting it back reads as a move to
  // (4, 4), not as an end and a new touch.
  input.PressFinger(0, {4, 4});
  EXPECT_EQ(Touches(input), "0:moved") << "lifted and put back within the frame";
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(4, 4));

  input.BeginFrame();
  input.CancelFinger(0);
  // The first ending wins: this release does not turn cancelled into ended, and the move after it
  // leaves the position at (4, 4).
  input.ReleaseFinger(0);
  input.MoveFinger(0, {9, 9});
  EXPECT_EQ(Touches(input), "0:cancelled") << "an ended touch ignores later changes";
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(4, 4));
}

TEST(Input, ChangesToFingersThatAreNotThereAreIgnored) {
  Input input;
  input.BeginFrame();
  input.MoveFinger(2, {1, 1});
  input.ReleaseFinger(2);
  input.CancelFinger(2);
  // Finger numbers run from 0 to kMaxFingers - 1, and these two lie one step outside at either
  // end.
  input.PressFinger(-1, {1, 1});
  input.PressFinger(Input::kMaxFingers, {1, 1});
  EXPECT_EQ(input.TouchCount(), 0);
  EXPECT_THROW(input.GetTouch(0), std::out_of_range);
  EXPECT_THROW(input.GetTouch(-1), std::out_of_range);
}

TEST(Input, EveryFingerAtOnce) {
  Input input;
  input.BeginFrame();
  // Pressed from the highest number down, so a list sorted by finger instead of by time would fail
  // the checks below.
  for (int f = Input::kMaxFingers - 1; f >= 0; --f) input.PressFinger(f, {float(f), 0});
  ASSERT_EQ(input.TouchCount(), Input::kMaxFingers);
  EXPECT_EQ(input.GetTouch(0).fingerId, Input::kMaxFingers - 1);
  EXPECT_EQ(input.GetTouch(Input::kMaxFingers - 1).fingerId, 0);
  for (int f = 0; f < Input::kMaxFingers; f += 2) input.ReleaseFinger(f);
  // The even fingers were released in the frame of their press, so this call shows them as ended
  // and the next one drops them.
  input.BeginFrame();
  input.BeginFrame();
  // The odd fingers are left in press order. With 9 as the highest, the text fits a kMaxFingers of
  // 10.
  EXPECT_EQ(Touches(input), "9:stationary 7:stationary 5:stationary 3:stationary 1:stationary");
}

TEST(Input, PointerFollowsTheFirstTouchAndStaysWhereItLeft) {
  Input input;
  input.SetPointerPosition({50, 60});
  EXPECT_EQ(input.PointerPosition(), glm::vec2(50, 60));
  input.BeginFrame();
  input.PressFinger(0, {1, 2});
  input.PressFinger(1, {7, 8});
  EXPECT_EQ(input.PointerPosition(), glm::vec2(1, 2));
  input.BeginFrame();
  input.ReleaseFinger(0);
  input.MoveFinger(1, {9, 9});
  EXPECT_EQ(input.PointerPosition(), glm::vec2(1, 2)) << "the ended touch is still the first this frame";
  input.BeginFrame();
  // Finger 0 has left the list, so finger 1 is now the first and the pointer jumps to it.
  EXPECT_EQ(input.PointerPosition(), glm::vec2(9, 9));
  input.BeginFrame();
  input.ReleaseFinger(1);
  input.BeginFrame();
  EXPECT_EQ(input.TouchCount(), 0);
  // With no touch left the pointer stays at the last one, and does not return to the (50, 60) set
  // at the start.
  EXPECT_EQ(input.PointerPosition(), glm::vec2(9, 9));
}

TEST(Input, PointerOverUiAsksTheQueryAtThePointer) {
  Input input;
  // Without a query the answer is false.
  EXPECT_FALSE(input.IsPointerOverUi());
  glm::vec2 asked{-1, -1};
  input.SetPointerOverUiQuery([&](glm::vec2 p) {
    asked = p;
    return p.y > 100;
  });
  input.BeginFrame();
  input.PressFinger(0, {5, 150});
  EXPECT_TRUE(input.IsPointerOverUi());
  EXPECT_EQ(asked, glm::vec2(5, 150));
  // The query is asked afresh on each call: within one frame y goes from 150 to 50, across the
  // limit of 100, and the answer changes.
  input.MoveFinger(0, {5, 50});
  EXPECT_FALSE(input.IsPointerOverUi());
  input.SetPointerOverUiQuery(nullptr);
  // Back at the point that counted as over the UI before, which shows that the removed query is no
  // longer asked.
  input.MoveFinger(0, {5, 150});
  EXPECT_FALSE(input.IsPointerOverUi());
}

TEST(Input, MouseButtons) {
  Input input;
  input.SetMouseButton(1, true);
  // Neither 7 nor -1 is a button that is kept, so setting them must have no effect on the others.
  input.SetMouseButton(7, true);
  input.SetMouseButton(-1, true);
  EXPECT_FALSE(input.MouseButton(0));
  EXPECT_TRUE(input.MouseButton(1));
  EXPECT_FALSE(input.MouseButton(2));
  EXPECT_FALSE(input.MouseButton(7));
  input.BeginFrame();
  EXPECT_TRUE(input.MouseButton(1)) << "a held button stays held across frames";
  input.SetMouseButton(1, false);
  EXPECT_FALSE(input.MouseButton(1));
}

class ScriptedTouchSourceTest : public ::testing::Test {
 protected:
  using Action = ScriptedTouch::Action;

  // Runs frames 0..frames-1 the way the engine does and records the touches of each.
  std::vector<std::string> Play(std::vector<ScriptedTouch> touches, long frames) {
    ScriptedTouchSource source(std::move(touches), {720, 1280});
    std::vector<std::string> seen;
    for (long frame = 0; frame < frames; ++frame) {
      // BeginFrame has to come before Poll. The other way round, a new press would already have
      // turned stationary when it is recorded.
      input.BeginFrame();
      source.Poll(frame, input);
      seen.push_back(Touches(input));
    }
    return seen;
  }

  // A member, so a test can still look at the touches of the last frame after Play returns.
  Input input;
};

TEST_F(ScriptedTouchSourceTest, AppliesEachChangeAtItsFrame) {
  const auto seen = Play({{1, Action::Down, 0, std::nullopt},
                          {3, Action::Move, 0, glm::vec2(10, 20)},
                          {3, Action::Down, 2, glm::vec2(5, 5)},
                          {5, Action::Up, 0, std::nullopt},
                          {5, Action::Up, 2, std::nullopt}},
                         7);
  const std::vector<std::string> expected{
      "", "0:began", "0:stationary", "0:moved 2:began", "0:stationary 2:stationary", "0:ended 2:ended", ""};
  EXPECT_EQ(seen, expected);
}

TEST_F(ScriptedTouchSourceTest, ADownWithoutPositionIsAtTheScreenCentre) {
  Play({{0, Action::Down, 0, std::nullopt}, {0, Action::Down, 1, glm::vec2(3, 4)}}, 1);
  ASSERT_EQ(input.TouchCount(), 2);
  // Half of the 720 by 1280 screen that Play gives the source.
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(360, 640));
  EXPECT_EQ(input.GetTouch(1).position, glm::vec2(3, 4));
}

TEST_F(ScriptedTouchSourceTest, ChangesOfOneFrameApplyInTheOrderGiven) {
  // The list is not sorted by frame: its last entry is for frame 0 and must apply first. The
  // entries for frame 2 keep their order, so finger 0 goes down before it goes up, and its end
  // shows in frame 3.
  const auto seen = Play({{2, Action::Down, 0, glm::vec2(1, 1)},
                          {2, Action::Up, 0, std::nullopt},
                          {2, Action::Down, 1, glm::vec2(1, 1)},
                          {0, Action::Down, 5, glm::vec2(2, 2)}},
                         4);
  const std::vector<std::string> expected{"5:began", "5:stationary", "5:stationary 0:began 1:began",
                                          "5:stationary 0:ended 1:stationary"};
  EXPECT_EQ(seen, expected);
}

TEST_F(ScriptedTouchSourceTest, AChangeForAFrameAlreadyPastIsAppliedAtTheNextPoll) {
  ScriptedTouchSource source({{0, Action::Down, 0, glm::vec2(1, 1)}, {4, Action::Down, 1, glm::vec2(2, 2)}},
                             {100, 100});
  input.BeginFrame();
  // The first poll is for frame 10, past both 0 and 4, so both changes are applied in it.
  source.Poll(10, input);
  EXPECT_EQ(Touches(input), "0:began 1:began");
  input.BeginFrame();
  source.Poll(11, input);
  EXPECT_EQ(Touches(input), "0:stationary 1:stationary") << "each change is applied once";
}

}  // namespace
}  // namespace rp
