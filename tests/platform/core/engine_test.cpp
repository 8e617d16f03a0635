/*
 * Runs an Engine frame by frame with chosen frame times and checks when component hooks, routines,
 * physics steps, removals and scene loads happen; the last test exercises Signal alone. Small
 * components journal or count their hooks, and the tests compare the result after a known number
 * of RunFrame calls. The expected orders share a few rules: created and enabled run at once unless
 * hooks are held, the first-frame hook waits for the next frame, and removals and requested loads
 * take effect as a frame ends.
 */
#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/code_scenes.h"

namespace rp {
namespace {

using testing::CodeScenes;
using testing::LogCapture;

// Records which hooks ran, in order, into a shared journal.
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>& journal, std::string name = "r")
      : journal_(journal), name_(std::move(name)) {}
  void OnCreated() override { Note("created"); }
  void OnEnabled() override { Note("enabled"); }
  void OnDisabled() override { Note("disabled"); }
  void OnFirstFrame() override { Note("first"); }
  void OnFrame() override { Note("frame"); }
  void OnRemoved() override { Note("removed"); }

 private:
  // Entries read name:hook, so recorders sharing one journal can be told apart, as "a" and "b" are
  // in the scene test.
  void Note(const char* hook) { journal_.push_back(name_ + ":" + hook); }
  std::vector<std::string>& journal_;
  std::string name_;
};

constexpr float kFrame = 1.0f / 60.0f;

// Switches another component off and on from its own frame hook, once.
class Switcher : public Component {
 public:
  Component* target = nullptr;
  // Applied one after another within a single hook, so {false, true} takes the target through off
  // and on again before the walk moves on. Clearing the list leaves the target alone in later
  // frames.
  std::vector<bool> states;
  void OnFrame() override {
    for (bool on : states) target->SetEnabled(on);
    states.clear();
  }
};

TEST(EngineLifecycle, HooksRunInOrderAndHeldObjectsWakeTogether) {
  Engine engine;
  std::vector<std::string> journal;
  {
    // Holds hooks back for as long as it lives. The closing brace releases it, and by then created
    // and enabled have run without any frame.
    auto hold = engine.HoldHooks();
    SceneObject& o = engine.CreateObject("o");
    o.AddComponent<Recorder>(journal);
    EXPECT_TRUE(journal.empty()) << "no hook runs while held";
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"r:created", "r:enabled"}));
  engine.RunFrame(kFrame);
  engine.RunFrame(kFrame);
  // The first-frame hook runs once, in the same frame as the first frame hook and just before it.
  EXPECT_EQ(journal, (std::vector<std::string>{"r:created", "r:enabled", "r:first", "r:frame", "r:frame"}));
}

TEST(EngineLifecycle, InactiveObjectsWaitForActivationAndDeactivationDisables) {
  Engine engine;
  std::vector<std::string> journal;
  SceneObject* parent;
  {
    auto hold = engine.HoldHooks();
    parent = &engine.CreateObject("panel");
    parent->SetActive(false);
    engine.CreateObject("child", parent).AddComponent<Recorder>(journal);
  }
  engine.RunFrame(kFrame);
  // Not even the created hook runs while a parent is inactive. Activation later brings created and
  // enabled, as if the child had just been made.
  EXPECT_TRUE(journal.empty());
  parent->SetActive(true);
  engine.RunFrame(kFrame);
  parent->SetActive(false);
  engine.RunFrame(kFrame);
  // A single frame entry shows that neither the frame before activation nor the one after
  // deactivation reached the component.
  EXPECT_EQ(journal, (std::vector<std::string>{"r:created", "r:enabled", "r:first", "r:frame", "r:disabled"}));
}

// The frame stage walks the live components in creation order; one switched on ahead of the walk
// runs in that frame, one switched off ahead of it does not, and one behind it waits for the next.
TEST(EngineLifecycle, AComponentSwitchedDuringTheFrameStageRunsWhenTheWalkReachesIt) {
  struct Case {
    const char* what;
    // Whether the target comes after the switcher in the walk, so that the switch happens before
    // the walk gets to it.
    bool ahead;
    bool onAtStart;
    std::vector<bool> states;
    bool runsThisFrame;
  };
  const std::vector<Case> cases = {
      {"switched on ahead", true, false, {true}, true},
      {"switched off ahead", true, true, {false}, false},
      {"off and on again ahead", true, true, {false, true}, true},
      {"switched on behind", false, false, {true}, false},
      {"switched off behind", false, true, {false}, true},
  };
  for (const Case& c : cases) {
    Engine engine;
    std::vector<std::string> journal;
    SceneObject& o = engine.CreateObject("o");
    // Creation order is walk order, so a target behind the switcher has to be added before it and
    // one ahead after it.
    Recorder* target = c.ahead ? nullptr : &o.AddComponent<Recorder>(journal, "t");
    Switcher& switcher = o.AddComponent<Switcher>();
    if (!target) target = &o.AddComponent<Recorder>(journal, "t");
    engine.RunFrame(kFrame);  // every first frame has run
    // The starting state is set only after the warm-up frame, so that the target's first-frame
    // hook is already done, even in the cases that start switched off.
    target->SetEnabled(c.onAtStart);
    switcher.target = target;
    switcher.states = c.states;
    journal.clear();
    engine.RunFrame(kFrame);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "t:frame"), c.runsThisFrame ? 1 : 0) << c.what;
    journal.clear();
    engine.RunFrame(kFrame);
    // With the switcher's list now empty, only the last state counts: {false, true} ends on, so
    // the hook runs once.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "t:frame"), c.states.back() ? 1 : 0)
        << c.what << ", the frame after";
  }
}

// Switches itself in its own first frame, and counts its hooks.
class FirstFrameSwitcher : public Component {
 public:
  std::vector<bool> states;
  int firsts = 0, frames = 0, steps = 0;
  void OnFirstFrame() override {
    ++firsts;
    // Runs while the engine is still in this component's first-frame hook, so the frame hook due
    // right after it must follow the state left here.
    for (bool on : states) SetEnabled(on);
  }
  void OnFrame() override { ++frames; }
  void OnPhysicsStep() override { ++steps; }
};

TEST(EngineLifecycle, AComponentSwitchedInItsFirstFrameGetsFrameAndPhysicsHooksAsItEndsUp) {
  struct Case {
    const char* what;
    std::vector<bool> states;
    int frames, steps;  // after the frame of its first frame and one more
  };
  const Case cases[] = {
      {"left on", {}, 2, 1},
      {"switched off", {false}, 0, 0},
      {"off and on again", {false, true}, 2, 1},
  };
  for (const Case& c : cases) {
    Engine engine;
    // Equal to the frame time used below, and 0.25 is exact in binary, so each such frame gives
    // exactly one step with no rounding.
    engine.time().SetPhysicsStep(0.25f);
    auto& switcher = engine.CreateObject("s").AddComponent<FirstFrameSwitcher>();
    switcher.states = c.states;
    // A component left on has 1 frame and 0 steps after this call, then 2 frames and 1 step after
    // the next, which gives the {2, 1} in the table.
    engine.RunFrame(0.0f);   // no step; the first frame, then the frame hooks
    engine.RunFrame(0.25f);  // one step
    EXPECT_EQ(switcher.frames, c.frames) << c.what;
    EXPECT_EQ(switcher.steps, c.steps) << c.what;
    // Changes nothing for the cases already on. For the one switched off it must bring back both
    // hooks without a second first-frame hook, as the count of firsts checks.
    switcher.SetEnabled(true);
    engine.RunFrame(0.25f);
    EXPECT_EQ(switcher.frames, c.frames + 1) << c.what << ", once on";
    EXPECT_EQ(switcher.steps, c.steps + 1) << c.what << ", once on";
    EXPECT_EQ(switcher.firsts, 1) << c.what;
  }
}

TEST(EngineLifecycle, RemovalWaitsForTheEndOfTheFrameAndHandlesThenReadMissing) {
  Engine engine;
  std::vector<std::string> journal;
  SceneObject& doomed = engine.CreateObject("doomed");
  SceneObject& child = engine.CreateObject("child", &doomed);
  Ref<Recorder> recorder = &child.AddComponent<Recorder>(journal);
  ObjectRef ref = doomed;
  // Only the parent is removed; the child and its component go with it, which the component's
  // reference shows after the frame.
  engine.Remove(doomed);
  EXPECT_EQ(engine.FindByPath("doomed/child"), &child) << "still found until the frame ends";
  engine.RunFrame(kFrame);
  EXPECT_TRUE(ref.IsMissing());
  EXPECT_TRUE(recorder.IsMissing());
  EXPECT_EQ(journal.back(), "r:removed");
  // Following a missing reference throws instead of giving a null object, so a hook that does it
  // stops at that line.
  EXPECT_THROW(*ref, MissingReference);
}

TEST(EngineLifecycle, DelayedRemovalCountsGameTime) {
  Engine engine;
  ObjectRef ref = engine.CreateObject("effect");
  engine.RemoveAfter(*ref, 0.5f);
  // The delay of 0.5 s is 30 frames of 1/60 s. After 29 the object must still be there, and the
  // single frame run once the time scale is back completes the delay.
  for (int i = 0; i < 29; ++i) engine.RunFrame(kFrame);
  EXPECT_FALSE(ref.IsMissing());
  engine.time().SetTimeScale(0.0f);
  for (int i = 0; i < 100; ++i) engine.RunFrame(kFrame);
  EXPECT_FALSE(ref.IsMissing()) << "a time scale of 0 holds the delay";
  engine.time().SetTimeScale(1.0f);
  engine.RunFrame(kFrame);
  EXPECT_TRUE(ref.IsMissing());
}

TEST(EngineLifecycle, DelayedRemovalsAskedInAnyOrderEachGoAtTheirOwnTime) {
  Engine engine;
  // The frame count is seconds times 60, rounded up: 0.26 s is 15.6 frames, so the object is gone
  // after the 16th. A delay of 0 still waits for the end of the first frame.
  struct Case {
    const char* name;
    float seconds;
    int goneAfterFrames;  // at 60 frames a second
  };
  // Times between frames, so float rounding cannot move them.
  const Case cases[] = {{"late", 1.01f, 61}, {"early", 0.26f, 16}, {"middle", 0.51f, 31}, {"now", 0.0f, 1}};
  std::vector<ObjectRef> refs;
  for (const Case& c : cases) {
    refs.emplace_back(engine.CreateObject(c.name));
    engine.RemoveAfter(*refs.back(), c.seconds);
  }
  // Checking every object after every frame catches a removal that comes too early as well as one
  // too late. The loop runs past frame 61, where the first request for "late" would have fallen
  // due.
  for (int frame = 1; frame <= 62; ++frame) {
    engine.RunFrame(kFrame);
    // 0.11 s is 6.6 frames, so "late" now goes after frame 27 instead of 61, ahead of "middle" at
    // 31.
    if (frame == 20) engine.RemoveAfter(*refs[0], 0.11f);  // asked again, sooner than the others left
    for (size_t i = 0; i < refs.size(); ++i) {
      const int goneAfter = i == 0 ? 27 : cases[i].goneAfterFrames;
      EXPECT_EQ(refs[i].IsMissing(), frame >= goneAfter) << cases[i].name << " after frame " << frame;
    }
  }
}

class Dereferencer : public Component {
 public:
  // Left unset by the test, so the first use in the frame hook throws and the count after it is
  // never reached.
  ObjectRef target;
  int frames = 0;
  void OnFrame() override {
    target->SetName("x");
    ++frames;
  }
};

class Counter : public Component {
 public:
  int frames = 0;
  void OnFrame() override { ++frames; }
};

TEST(EngineLifecycle, MissingReferenceIsLoggedWithObjectComponentAndHookAndTheFrameGoesOn) {
  Engine engine;
  LogCapture log(engine.log());
  SceneObject& o = engine.CreateObject("Level");
  SceneObject& child = engine.CreateObject("Ball", &o);
  auto& bad = child.AddComponent<Dereferencer>();
  // Created after the failing component, so the walk reaches it later; its count of 1 shows that
  // the exception ended one hook and not the whole stage.
  auto& good = engine.CreateObject("Other").AddComponent<Counter>();
  engine.RunFrame(kFrame);
  EXPECT_EQ(bad.frames, 0);
  EXPECT_EQ(good.frames, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Level/Ball: Dereferencer (frame): missing reference"))
      << (log.lines.empty() ? "no log line" : log.lines[0].second);
}

class Waiter : public Component {
 public:
  std::vector<std::string> steps;
  void Begin() { StartRoutine(Run()); }
  // Notes a step after each kind of wait, so the length of the list tells how far the routine has
  // come.
  Routine Run() {
    steps.push_back("start");
    co_await NextFrame{};
    steps.push_back("next frame");
    co_await WaitSeconds{0.5f};
    steps.push_back("half a second");
    co_await EndOfFrame{};
    steps.push_back("end of frame");
  }
};

TEST(EngineRoutines, WaitsFollowGameTimeAndStopWithTheirComponent) {
  Engine engine;
  auto& waiter = engine.CreateObject("w").AddComponent<Waiter>();
  waiter.Begin();
  EXPECT_EQ(waiter.steps, (std::vector<std::string>{"start"})) << "runs at once up to its first wait";
  engine.RunFrame(kFrame);
  EXPECT_EQ(waiter.steps.size(), 2u);
  engine.time().SetTimeScale(0.0f);
  // Two seconds of unscaled frames, four times the wait, so a wait that ignored the time scale
  // would have ended here.
  for (int i = 0; i < 120; ++i) engine.RunFrame(kFrame);
  EXPECT_EQ(waiter.steps.size(), 2u) << "a time scale of 0 freezes the wait";
  engine.time().SetTimeScale(1.0f);
  // 29 frames come to about 0.48 s. The 30th completes the half second, and the end-of-frame wait
  // that follows is met in that same frame, so two steps appear together.
  for (int i = 0; i < 29; ++i) engine.RunFrame(kFrame);
  EXPECT_EQ(waiter.steps.size(), 2u);
  engine.RunFrame(kFrame);
  EXPECT_EQ(waiter.steps, (std::vector<std::string>{"start", "next frame", "half a second", "end of frame"}));

  auto& stopped = engine.CreateObject("s").AddComponent<Waiter>();
  stopped.Begin();
  stopped.SetEnabled(false);
  // Disabling the owner drops its routine at once, without waiting for a frame. The later frames
  // confirm that it never resumes.
  EXPECT_EQ(engine.routines().ActiveCount(), 0u);
  for (int i = 0; i < 60; ++i) engine.RunFrame(kFrame);
  EXPECT_EQ(stopped.steps.size(), 1u);
}

// Waits for the end of the frame `rounds` times (forever when negative), counting each.
class EndWaiter : public Component {
 public:
  int ends = 0;
  Routine Run(int rounds) {
    for (int i = 0; i != rounds; ++i) {
      co_await EndOfFrame{};
      ++ends;
    }
  }
};

TEST(EngineRoutines, EndOfFrameWaitsGoOnWhileOthersFinishStopOrSwitchWaits) {
  Engine engine;
  auto& forever = engine.CreateObject("forever").AddComponent<EndWaiter>();
  auto& once = engine.CreateObject("once").AddComponent<EndWaiter>();
  auto& stopped = engine.CreateObject("stopped").AddComponent<EndWaiter>();
  auto& waiter = engine.CreateObject("waiter").AddComponent<Waiter>();
  forever.StartRoutine(forever.Run(-1));
  once.StartRoutine(once.Run(1));
  stopped.StartRoutine(stopped.Run(-1));
  waiter.Begin();
  engine.RunFrame(kFrame);
  stopped.SetEnabled(false);
  // Forty frames on top of the first give 41 ends. They also outlast the other routine's half
  // second, so it moves from a timed wait to an end-of-frame one while these are in progress.
  for (int i = 0; i < 40; ++i) engine.RunFrame(kFrame);
  EXPECT_EQ(forever.ends, 41) << "once every frame";
  EXPECT_EQ(once.ends, 1);
  EXPECT_EQ(stopped.ends, 1) << "none after its owner was disabled";
  EXPECT_EQ(waiter.steps.back(), "end of frame") << "a wait in seconds, then one for the end of the frame";
  // Only the endless routine is left: one finished, one was stopped with its owner, and the waiter
  // ran to its end.
  EXPECT_EQ(engine.routines().ActiveCount(), 1u);

  // Two more rounds on top of the earlier one make 3, although three frames run, so the finished
  // routine must not be resumed again.
  once.StartRoutine(once.Run(2));
  for (int i = 0; i < 3; ++i) engine.RunFrame(kFrame);
  EXPECT_EQ(once.ends, 3) << "one started later waits as the first did";
  EXPECT_EQ(forever.ends, 44);
}

class SelfStopper : public Component {
 public:
  bool afterWait = false;
  Routine Run() {
    co_await NextFrame{};
    // The routine is stopped while its own code is running. It still goes on to its next wait, so
    // its state must stay alive until then.
    object().SetActive(false);  // stops this very routine
    afterWait = true;
    co_await NextFrame{};
    // Reached only if the stopped routine were resumed after its second wait; the test runs enough
    // frames for that and expects the flag to be still true.
    afterWait = false;
  }
};

TEST(EngineRoutines, ARoutineThatDeactivatesItsOwnObjectEndsSafely) {
  Engine engine;
  auto& c = engine.CreateObject("s").AddComponent<SelfStopper>();
  c.StartRoutine(c.Run());
  for (int i = 0; i < 3; ++i) engine.RunFrame(kFrame);
  EXPECT_TRUE(c.afterWait);
  EXPECT_EQ(engine.routines().ActiveCount(), 0u);
}

class StepCounter : public Component {
 public:
  int steps = 0;
  float seenDelta = 0;
  void OnPhysicsStep() override {
    ++steps;
    // Within a physics step the delta is the length of the step, not that of the frame, and the
    // test compares it with the step it set.
    seenDelta = engine().time().deltaTime();
  }
};

TEST(EngineFrameLoop, PhysicsStepsComeFromAnAccumulatorOfScaledTime) {
  struct Case {
    float timeScale, step, frameTime;
    int frames, expectedSteps;
  };
  // Steps are about frames × frame time × scale / step: at half speed 60 × 1/60 × 0.5 / 0.02 = 25,
  // less one for rounding. The stall would give 50 steps without its cap.
  const Case cases[] = {
      {1.0f, 0.02f, kFrame, 60, 49},  // 1 s of frames holds 50 steps minus the float rounding of the last
      {0.5f, 0.02f, kFrame, 60, 24},  // half speed: half the steps
      {0.0f, 0.02f, kFrame, 60, 0},   // paused
      {1.0f, 0.01f, kFrame, 60, 99},  // a shorter step runs more often
      {1.0f, 0.02f, 1.0f, 1, 8},      // a one-second stall is capped, not caught up
  };
  for (const Case& c : cases) {
    Engine engine;
    auto& counter = engine.CreateObject("c").AddComponent<StepCounter>();
    // A frame of no length starts the component without adding time, so each frame counted below
    // can deliver its steps.
    engine.RunFrame(0.0f);  // first frame: the counter starts
    engine.time().SetTimeScale(c.timeScale);
    engine.time().SetPhysicsStep(c.step);
    for (int i = 0; i < c.frames; ++i) engine.RunFrame(c.frameTime);
    // The tolerance of one allows for float rounding that moves the last step across the end of
    // the run.
    EXPECT_NEAR(counter.steps, c.expectedSteps, 1) << "scale " << c.timeScale << " step " << c.step;
    // The paused case takes no step and so never records a delta.
    if (counter.steps > 0) {
      EXPECT_FLOAT_EQ(counter.seenDelta, c.step);
    }
  }
}

TEST(EngineScenes, LoadReplacesTheSceneKeepsSurvivorsAndRejectsUnknownIndices) {
  Engine engine;
  LogCapture log(engine.log());
  std::vector<std::string> journal;
  engine.SetSceneSource(std::make_unique<CodeScenes>(std::vector<CodeScenes::Scene>{
      {"A", [&](Engine& e) { e.CreateObject("a").AddComponent<Recorder>(journal, "a"); }},
      {"B", [&](Engine& e) { e.CreateObject("b").AddComponent<Recorder>(journal, "b"); }},
  }));
  std::vector<std::string> loads;
  engine.sceneLoaded.Subscribe([&](const SceneInfo& s, LoadMode) { loads.push_back(s.name); });
  ASSERT_TRUE(engine.LoadNow(0));
  SceneObject& keeper = engine.CreateObject("keeper");
  // Without this mark the object would go with scene A, in which it was made.
  engine.MarkSurvivesLoads(keeper);
  engine.RequestLoad(1);
  EXPECT_EQ(engine.activeScene().name, "A") << "takes effect after the frame";
  // Scene A gets its full frame before it is torn down, and B is built after that. This is why the
  // journal has a frame entry for "a" but only created and enabled for "b".
  engine.RunFrame(kFrame);
  EXPECT_EQ(engine.activeScene().index, 1);
  EXPECT_EQ(engine.FindByPath("a"), nullptr);
  EXPECT_NE(engine.FindByPath("keeper"), nullptr);
  EXPECT_EQ(loads, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(journal, (std::vector<std::string>{"a:created", "a:enabled", "a:first", "a:frame", "a:disabled",
                                               "a:removed", "b:created", "b:enabled"}));

  // Only indices 0 and 1 exist. A failed request is logged and leaves the current scene active, as
  // does the unknown name below.
  engine.RequestLoad(7);
  engine.RunFrame(kFrame);
  EXPECT_EQ(engine.activeScene().index, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "build index 7"));
  engine.RequestLoad(std::string("Nowhere"));
  engine.RunFrame(kFrame);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
}

TEST(EngineScenes, ABrokenSceneIsThrownAwayWithoutHooksAndTheCurrentOneStays) {
  Engine engine;
  LogCapture log(engine.log());
  std::vector<std::string> journal;
  engine.SetSceneSource(std::make_unique<CodeScenes>(std::vector<CodeScenes::Scene>{
      {"Good", [&](Engine& e) { e.CreateObject("good"); }},
      {"Bad",
       [&](Engine& e) {
         // Added before the throw, to show that a half-built scene has run no hooks: the journal
         // must stay empty although the component existed.
         e.CreateObject("half").AddComponent<Recorder>(journal);
         // The exception's text has to come through in the log, since it says where the scene data
         // is broken.
         throw std::runtime_error("bad.json at /objects/0: broken");
       }},
  }));
  ASSERT_TRUE(engine.LoadNow(0));
  engine.RequestLoad(1);
  engine.RunFrame(kFrame);
  EXPECT_EQ(engine.activeScene().name, "Good");
  EXPECT_NE(engine.FindByPath("good"), nullptr);
  EXPECT_EQ(engine.FindByPath("half"), nullptr);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(engine.failedLoads(), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "bad.json at /objects/0: broken"));
}

TEST(Signal, HandlersRemovedDuringADispatchAreSkippedAndAddedOnesWait) {
  Signal<int> signal;
  std::vector<std::string> calls;
  // Declared ahead of the handlers because the first one captures it by reference, before the
  // second subscription has filled it in.
  Signal<int>::Token second = 0;
  signal.Subscribe([&](int) {
    calls.push_back("first");
    // Runs on both raises, so unsubscribing a handler that is already gone must do no harm.
    signal.Unsubscribe(second);
    // Each raise adds one more of these, and it is called from the next raise on. After the second
    // raise the calls read first, first, late.
    signal.Subscribe([&](int) { calls.push_back("late"); });
  });
  second = signal.Subscribe([&](int) { calls.push_back("second"); });
  signal.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  signal.Raise(2);
  EXPECT_EQ(calls.back(), "late");
}

}  // namespace
}  // namespace rp
