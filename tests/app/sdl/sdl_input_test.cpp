/*
 * Feeds hand-made SDL events to the input source and checks the touches, mouse buttons and
 * back-key presses that result. Small builders fill in zeroed events, and Frame plays one game
 * frame: the events go to Handle, BeginFrame opens the frame, and Poll passes the outcome to the
 * Input that the tests read. Held fingers and buttons carry over, so the order of the Frame calls
 * in a test matters. Positions are checked in pixels of the 720 x 1280 reference screen.
 */
#include "app/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/ui/button.h"

namespace rp {
namespace {

// Here x and y are fractions of the window, as SDL reports fingers, while the mouse builders take
// window pixels. The default touch device differs from SDL_MOUSE_TOUCHID, which marks touches that
// SDL makes from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.tfinger.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// The mouse id matters: SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.button.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// A repeat is the extra key-down sent while a key stays held.
SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.key.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// The event carries the new size itself, so the source can follow a resize without a real window.
SDL_Event Resized(int w, int h) {
  SDL_Event e{};
  e.window.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = w;
  e.window.data2 = h;
  return e;
}

// A 360 x 640 window shows the reference screen at half size, so window pixel p is reference 2p.
struct SdlInputTest : ::testing::Test {
  Engine engine;
  SdlInput source{engine, {360.0f, 640.0f}};
  Input input;

  // An empty list still passes a frame, which is how the tests let an ended touch disappear.
  void Frame(std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) source.Handle(e);
    input.BeginFrame();
    source.Poll(0, input);
  }
  std::vector<Touch> Touches() const {
    std::vector<Touch> touches;
    for (int i = 0; i < input.TouchCount(); ++i) touches.push_back(input.GetTouch(i));
    return touches;
  }
};

void ExpectTouch(const Touch& touch, int finger, TouchPhase phase, glm::vec2 position) {
  EXPECT_EQ(touch.fingerId, finger);
  EXPECT_EQ(touch.phase, phase);
  EXPECT_FLOAT_EQ(touch.position.x, position.x);
  EXPECT_FLOAT_EQ(touch.position.y, position.y);
}

TEST(Letterbox, FitsTheReferenceScreenCentredInAnyWindow) {
  struct Case {
    glm::vec2 window;
    float scale;
    glm::vec2 offset;
  };
  // The scale is the smaller of width / 720 and height / 1280, and the space left over is split
  // evenly. For 1440 x 1280 that is the smaller of 2 and 1, leaving (1440 - 720) / 2 = 360 on each
  // side. A window with no width would give scale 0, so it gets scale 1 and no offset instead.
  const Case cases[] = {
      {{720, 1280}, 1.0f, {0, 0}},    {{360, 640}, 0.5f, {0, 0}},
      {{1440, 1280}, 1.0f, {360, 0}},  // landscape: bars left and right
      {{720, 2560}, 1.0f, {0, 640}},   // taller than the reference: bars above and below
      {{0, 800}, 1.0f, {0, 0}},        // a minimised window still maps
  };
  for (const Case& c : cases) {
    const Letterbox box = FitReference(c.window);
    EXPECT_FLOAT_EQ(box.scale, c.scale) << c.window.x << "x" << c.window.y;
    EXPECT_FLOAT_EQ(box.offset.x, c.offset.x) << c.window.x << "x" << c.window.y;
    EXPECT_FLOAT_EQ(box.offset.y, c.offset.y) << c.window.x << "x" << c.window.y;
  }
  const Letterbox wide = FitReference({1440, 1280});
  EXPECT_EQ(ToReference(wide, {360, 0}), glm::vec2(0, 0));
  // The offset comes off before the scale is undone: (1080 - 360) / 1 = 720.
  EXPECT_EQ(ToReference(wide, {1080, 1280}), glm::vec2(720, 1280));
  // Points on a bar are not clamped to the edge: 100 - 360 gives -260.
  EXPECT_LT(ToReference(wide, {100, 640}).x, 0.0f) << "a point on the bar lies off the reference screen";
}

TEST_F(SdlInputTest, TouchesMapThroughTheLetterboxAndKeepTheirOwnFingers) {
  // SDL's finger ids 77 and 12 become fingers 0 and 1 in order of arrival. The first lies at 0.5 x
  // 360 = 180 and 0.25 x 640 = 160, which doubles to 360, 320.
  Frame({Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 12, 0.0f, 1.0f)});
  ASSERT_EQ(input.TouchCount(), 2);
  ExpectTouch(input.GetTouch(0), 0, TouchPhase::Began, {360, 320});
  ExpectTouch(input.GetTouch(1), 1, TouchPhase::Began, {0, 1280});

  // The motion comes before the resize and is mapped with the old width: 0.1 x 360 = 36, doubled
  // to 72. The resting finger keeps its reference position although the window has changed.
  Frame({Finger(SDL_FINGERMOTION, 12, 0.1f, 1.0f), Resized(720, 640)});
  ExpectTouch(input.GetTouch(0), 0, TouchPhase::Stationary, {360, 320});
  ExpectTouch(input.GetTouch(1), 1, TouchPhase::Moved, {72, 1280});

  // The window is now twice as wide as the reference at half scale: bars of 180 pixels each side.
  Frame({Finger(SDL_FINGERUP, 77, 0.25f, 0.5f), Finger(SDL_FINGERMOTION, 12, 0.75f, 0.5f)});
  // 0.25 of 720 is 180, and taking off the bar of 180 leaves 0. For the other finger, 540 - 180 =
  // 360 doubles to 720.
  ExpectTouch(input.GetTouch(0), 0, TouchPhase::Ended, {0, 640});
  ExpectTouch(input.GetTouch(1), 1, TouchPhase::Moved, {720, 640});

  Frame({Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
  // Finger 12 is still down and keeps number 1, so the new touch comes second in the list although
  // its finger number is 0. List position and finger number are separate things.
  ASSERT_EQ(input.TouchCount(), 2);
  SCOPED_TRACE("the freed finger number is used again");
  ExpectTouch(input.GetTouch(1), 0, TouchPhase::Began, {360, 640});
}

TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAreNotCountedTwice) {
  EXPECT_TRUE(source.Handle(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f)));
  // Handle returns false for an event it does not use.
  EXPECT_FALSE(source.Handle(MouseMotion(180, 320, SDL_TOUCH_MOUSEID)));
  EXPECT_FALSE(source.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 180, 320, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
  Frame({});
  ASSERT_EQ(input.TouchCount(), 1);
  // The mouse copy must not press the left button either.
  EXPECT_FALSE(input.MouseButton(0));
  Frame({Finger(SDL_FINGERUP, 3, 0.5f, 0.5f),
         MouseButton(SDL_MOUSEBUTTONUP, 180, 320, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
  EXPECT_EQ(Touches()[0].phase, TouchPhase::Ended);
  Frame({});
  EXPECT_EQ(input.TouchCount(), 0) << "no second touch was made from the mouse copy";

  // And the other way: touches SDL makes from the mouse are left to the mouse.
  EXPECT_FALSE(source.Handle(Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)));
  Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 180, 320)});
  // A count of 2 would mean that the touch made from the mouse had been taken beside the real
  // click.
  EXPECT_EQ(input.TouchCount(), 1);
}

TEST_F(SdlInputTest, LeftButtonAndSpaceHoldOneDesktopTouchThatFollowsTheMouse) {
  // Moving the mouse with nothing held moves the pointer but makes no touch.
  Frame({MouseMotion(100, 200)});
  EXPECT_EQ(input.TouchCount(), 0);
  EXPECT_EQ(input.PointerPosition(), glm::vec2(200, 400)) << "the pointer is in reference pixels";

  Frame({Key(SDL_KEYDOWN, SDLK_SPACE)});
  ASSERT_EQ(input.TouchCount(), 1);
  ExpectTouch(input.GetTouch(0), 0, TouchPhase::Began, {200, 400});
  EXPECT_FALSE(input.MouseButton(0));

  // The button goes down while Space is still held, and Space is let go while the button is held,
  // so the touch never ends in between. It counts as moved because 110 doubles to 220, where it
  // was 200 before.
  Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 110, 200), Key(SDL_KEYDOWN, SDLK_SPACE, true), Key(SDL_KEYUP, SDLK_SPACE)});
  ASSERT_EQ(input.TouchCount(), 1) << "the button takes over from Space without a new touch";
  ExpectTouch(input.GetTouch(0), 0, TouchPhase::Moved, {220, 400});
  EXPECT_TRUE(input.MouseButton(0));

  // The release has a position of its own: the touch ends at 130, 220 doubled and not at the point
  // of the motion before it.
  Frame({MouseMotion(120, 210), MouseButton(SDL_MOUSEBUTTONUP, 130, 220)});
  ExpectTouch(input.GetTouch(0), 0, TouchPhase::Ended, {260, 440});
  EXPECT_FALSE(input.MouseButton(0));
  Frame({});
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(SdlInputTest, AClickBetweenTwoFramesIsStillSeen) {
  // Both events arrive before a single Poll. The touch begins in this frame and its end is held
  // back to the next, so the game sees both phases.
  Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), MouseButton(SDL_MOUSEBUTTONUP, 10, 20)});
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  Frame({});
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, RightButtonIsAButtonButNoTouch) {
  Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT)});
  EXPECT_TRUE(input.MouseButton(1));
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(SdlInputTest, ReleaseAllCancelsWhatIsHeld) {
  Frame({Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f), MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20)});
  Frame({});
  source.ReleaseAll();
  // The cancelling shows up at the next Poll, so a frame has to pass before the touches are read.
  Frame({});
  ASSERT_EQ(input.TouchCount(), 2);
  for (const Touch& touch : Touches()) EXPECT_EQ(touch.phase, TouchPhase::Cancelled);
  EXPECT_FALSE(input.MouseButton(0));
  Frame({MouseButton(SDL_MOUSEBUTTONUP, 10, 20), Finger(SDL_FINGERUP, 9, 0.5f, 0.5f)});
  EXPECT_EQ(input.TouchCount(), 0) << "the late ups of cancelled touches change nothing";
}

TEST_F(SdlInputTest, MoreFingersThanTheGameTracksAreLeftOut) {
  for (int finger = 0; finger < Input::kMaxFingers + 2; ++finger)
    source.Handle(Finger(SDL_FINGERDOWN, 100 + finger, 0.5f, 0.5f));
  // The fingers have already filled every place, so the desktop touch from the mouse is left out
  // as well.
  Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20)});
  EXPECT_EQ(input.TouchCount(), Input::kMaxFingers);
}

// Buttons whose presses are counted, laid out on top of each other in creation order.
struct BackKeyTest : SdlInputTest {
  // An empty component that gives the button's click entry something on the same object to act on.
  struct Counter : Component {};
  Button& AddButton(const char* name, bool backKey) {
    SceneObject& object = engine.CreateObject(name);
    auto& button = object.AddComponent<Button>();
    auto& counter = object.AddComponent<Counter>();
    button.backKey = backKey;
    // Records the press by name. The lambda keeps the bare pointer, so the name must outlive the
    // button, as the string literals used here do.
    button.onClick.push_back({"", "", "", counter, [this, name](Component&) { pressed.push_back(name); }});
    return button;
  }
  std::vector<std::string> pressed;
};

TEST_F(BackKeyTest, EscapeAndBackPressTheTopmostActiveInteractableBackKeyButton) {
  AddButton("Pause", true);
  Button& close = AddButton("Close", true);
  AddButton("Plain", false);
  Button& locked = AddButton("Locked", true);
  locked.interactable = false;
  Button& hidden = AddButton("Hidden", true);
  hidden.object().SetActive(false);

  // The later a button is created, the higher it lies. Hidden is inactive, Locked is not
  // interactable and Plain is no back-key button, so Escape reaches Close. The repeat and the
  // key-up press nothing more. Once Close is disabled, the Back key falls through to Pause.
  Frame({Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYDOWN, SDLK_ESCAPE, true), Key(SDL_KEYUP, SDLK_ESCAPE)});
  close.SetEnabled(false);
  Frame({Key(SDL_KEYDOWN, SDLK_AC_BACK)});
  // One more frame lets a late or repeated press show up before the list is compared.
  Frame({});
  EXPECT_EQ(pressed, (std::vector<std::string>{"Close", "Pause"}));
}

TEST_F(BackKeyTest, WithoutABackKeyButtonNothingIsPressed) {
  AddButton("Plain", false);
  // Called directly, the search reports that it found no button; the key event below takes the
  // same case through the input source.
  EXPECT_FALSE(PressBackButton(engine));
  Frame({Key(SDL_KEYDOWN, SDLK_ESCAPE)});
  EXPECT_TRUE(pressed.empty());
}

}  // namespace
}  // namespace rp
