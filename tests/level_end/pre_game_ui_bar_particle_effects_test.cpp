/*
 * Tests a countdown that drains a ring image, turns a holder with it and has the level reloaded
 * when it runs out. RingGame loads level 1, then adds the ring as an object that outlives loads,
 * so one countdown can be watched across reloads. Tests run frames, vary the time scale or the
 * parts, and read progress, the load counter and the journal.
 */
#include "level_end/pre_game_ui_bar_particle_effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/screens_fixture.h"

namespace rp {
namespace {

using testing::ScreensGame;

constexpr float kFrame = 1.0f / 60.0f;

// Level 1 of a game with the screens and a countdown ring that survives loads, so that it keeps
// running after the reload it asks for.
struct RingGame : ScreensGame {
  RingGame() : ScreensGame(2) {
    EXPECT_TRUE(engine.LoadNow(1));
    Frames(1);
    // Held to the end of the constructor, so the countdown's hooks first run with EffectHolder and
    // CircleImage set.
    auto hold = engine.HoldHooks();
    SceneObject& object = engine.CreateObject("CountdownRing");
    ring = &object.AddComponent<Image>();
    ring->radialFill = true;
    holder = &engine.CreateObject("EffectHolder", &object);
    countdown = &object.AddComponent<PreGameUiBarParticleEffects>();
    countdown->EffectHolder = *holder;
    countdown->CircleImage = *ring;
    engine.MarkSurvivesLoads(object);
    // Leaves the constructor's own load out of the count.
    loads = 0;
  }

  // Frames until the first reload, at most `limit`; -1 when none came.
  int FramesUntilReload(int limit) {
    for (int i = 1; i <= limit; ++i) {
      Frames(1);
      if (loads > 0) return i;
    }
    return -1;
  }
  int Lines(const std::string& part) const {
    return static_cast<int>(std::count_if(journal.lines.begin(), journal.lines.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }

  Image* ring = nullptr;
  SceneObject* holder = nullptr;
  PreGameUiBarParticleEffects* countdown = nullptr;
};

TEST(PreGameUiBarParticleEffects, TheRingShowsLastFramesShareWhileTheHolderTurnsWithThisOnes) {
  RingGame game;
  EXPECT_EQ(game.countdown->progress, 1.0f) << "full whenever enabled";
  for (int frame = 0; frame < 30; ++frame) {
    const float before = game.countdown->progress;
    game.Frames(1);
    const float after = game.countdown->progress;
    EXPECT_EQ(game.ring->fillAmount, before) << "frame " << frame;
    EXPECT_NEAR(before - after, 0.125f * kFrame, 1e-6f);
    // In the first frame progress falls from 1 by 0.125 / 60 to about 0.9979: the ring still shows
    // 1 while the holder already stands at about -359.25 degrees.
    const glm::quat expected = glm::angleAxis(glm::radians(after * -360.0f), glm::vec3(0, 0, 1));
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(game.holder->transform().rotation(), expected)), 1.0f, 1e-6f) << "frame " << frame;
  }
}

TEST(PreGameUiBarParticleEffects, RunsOutAfterEightSecondsOfGameTime) {
  struct Case {
    float timeScale;
    int frames;  // until the reload
  };
  // At 0.125 a second a full ring lasts 8 s, 480 frames at normal speed. At a quarter speed a
  // frame takes about 0.00052: after 1918 frames 0.00104 is left, after 1919 only 0.00052, which
  // is under the 0.001 checked below, hence not 1920.
  for (const Case& c : {Case{1, 480}, Case{0.5f, 960}, Case{0.25f, 1919}}) {
    RingGame game;
    game.engine.time().SetTimeScale(c.timeScale);
    const int ranOut = game.FramesUntilReload(2000);
    EXPECT_NEAR(ranOut, c.frames, 1) << "time scale " << c.timeScale;
    EXPECT_LE(game.countdown->progress, 0.001f);
    EXPECT_EQ(game.engine.time().timeScale(), 1.0f) << "back at the main menu of the level";
    EXPECT_TRUE(game.panel("MainMenuUI").activeSelf());
  }
}

TEST(PreGameUiBarParticleEffects, WhileTheGameIsPausedTheCountdownStandsStill) {
  RingGame game;
  game.Frames(60);
  const float held = game.countdown->progress;
  game.engine.time().SetTimeScale(0.0f);
  // 900 frames are 15 s, nearly twice what a full ring would need at normal speed.
  EXPECT_EQ(game.FramesUntilReload(900), -1);
  EXPECT_EQ(game.countdown->progress, held);
}

TEST(PreGameUiBarParticleEffects, OnceRunOutItAsksForTheReloadEveryFrame) {
  RingGame game;
  ASSERT_GT(game.FramesUntilReload(600), 0);
  game.Frames(5);
  // One load ended the wait above, and the five frames since bring one each.
  EXPECT_EQ(game.loads, 6) << "the level is loaded again in each frame the ring runs";
}

TEST(PreGameUiBarParticleEffects, SwitchedOffAndOnAgainItStartsFromAFullRing) {
  RingGame game;
  game.countdown->progress = 0.4f;  // a designer's value holds until the next enabling
  game.Frames(1);
  EXPECT_EQ(game.ring->fillAmount, 0.4f);
  game.countdown->object().SetActive(false);
  game.countdown->object().SetActive(true);
  EXPECT_EQ(game.countdown->progress, 1.0f);
  EXPECT_EQ(PreGameUiBarParticleEffects().progress, 5.0f) << "the value at construction";
}

TEST(PreGameUiBarParticleEffects, MissingPartsAreNamedAndTheCountdownStillEndsThePause) {
  struct Case {
    const char* what;
    void (*spoil)(PreGameUiBarParticleEffects&);
    const char* error;
    int loads;
  };
  const Case cases[] = {
      {"no holder", [](PreGameUiBarParticleEffects& p) { p.EffectHolder.Reset(); },
       "CountdownRing: PreGameUiBarParticleEffects.EffectHolder is missing", 1},
      {"no ring", [](PreGameUiBarParticleEffects& p) { p.CircleImage.Reset(); },
       "CountdownRing: PreGameUiBarParticleEffects.CircleImage is missing", 1},
      {"no screen flow", [](PreGameUiBarParticleEffects&) { UIManager::ResetClassFields(); },
       "CountdownRing: PreGameUiBarParticleEffects: no UIManager to reload the level", 0},
  };
  for (const Case& c : cases) {
    RingGame game;
    c.spoil(*game.countdown);
    // The constructor has already enabled the countdown with its parts whole; enabling it again
    // lets it meet the gap.
    game.countdown->SetEnabled(false);
    game.countdown->SetEnabled(true);
    // 600 frames are 10 s, so the ring is empty for the last 2 s, and the error must still come
    // only once.
    game.Frames(600);
    EXPECT_EQ(game.Lines(c.error), 1) << c.what;
    EXPECT_EQ(game.Lines("log "), 1) << c.what << ": nothing else goes wrong";
    EXPECT_EQ(game.loads > 0, c.loads > 0) << c.what;
  }
}

}  // namespace
}  // namespace rp
