/*
 * Runs the three coin animators through their common CoinFlights interface, with kKinds listing
 * what differs between them. Each test builds fresh AnimatorScenes, starts flights by AwardCoins,
 * AddCoins or CoinPickUpAnimation, then steps frames and watches the flying objects and the stored
 * "Coins" value. A flight credits one coin when it lands, so the number of landings predicts the
 * store. Copies are recognised by the template's name and told apart by parent: bursts fly under
 * the layer, single flights have no parent.
 */
#include "collectibles/coin_manager.h"

#include <gtest/gtest.h>

#include "platform/prefs/preference_store.h"
#include "platform/scene_io/component_registry.h"
#include "tests/support/contacts_fixture.h"

namespace rp {
namespace {

using testing::BuiltTemplate;
using testing::ScreensGame;

constexpr glm::vec3 kFrom{100.0f, 900.0f, 0.0f};
constexpr glm::vec3 kTo{600.0f, 60.0f, 0.0f};

// One of the three animators on an object of its own at kFrom, with its copies going into a
// layer of their own and a main camera for CoinManager's single flights.
struct AnimatorScene : ScreensGame {
  // Takes a function that adds the animator, so the same scene serves any of the kinds. The fields
  // below are filled in before a flight starts, since the tests call the animator only after
  // construction.
  explicit AnimatorScene(CoinFlights& (*make)(SceneObject&)) : ScreensGame(2) {
    EXPECT_TRUE(engine.LoadNow(1));
    Frames(1);
    SceneObject& view = engine.CreateObject("Main Camera");
    view.SetTag("MainCamera");
    view.transform().SetLocalPosition({0, 4, -8});
    camera = &view.AddComponent<Camera>();
    layer = &engine.CreateObject("Layer");
    SceneObject& own = engine.CreateObject("Animator");
    own.transform().SetPosition(kFrom);
    animator = &make(own);
    animator->ParentCanvas = layer;
    animator->animatedCoinTemplate = coin;
    // At 60 frames a second these durations are 18 to 36 frames, so the 60 frames the tests allow
    // cover the slowest flight.
    animator->minAnimDuration = 0.3f;
    animator->maxAnimDuration = 0.6f;
    animator->spread = 20.0f;
    animator->targetPosition = kTo;
    // The target object is a second possible goal beside targetPosition, which lets the AddCoins
    // test tell which of the two a kind flies to.
    animator->target = engine.CreateObject("Target");
    animator->target->transform().SetPosition({1, 2, 10});
  }
  int32_t Stored() const { return engine.prefs().GetInt("Coins"); }
  ObjectPool& pool() { return engine.Service<ObjectPool>(); }
  // Copies of the coin made so far that still exist.
  int Made() const {
    // Counts inactive copies too, so idle ones in the pool are included; Flying takes only active
    // ones under the given parent.
    return static_cast<int>(std::count_if(engine.objects().begin(), engine.objects().end(),
                                          [&](const auto& o) { return o->name() == coin->Name(); }));
  }
  std::vector<SceneObject*> Flying(const SceneObject* parent) {
    std::vector<SceneObject*> flying;
    for (const auto& o : engine.objects()) {
      if (o->activeSelf() && o->name() == coin->Name() && o->parent() == parent) flying.push_back(o.get());
    }
    return flying;
  }
  // Frames until no copy of the coin is flying, at most 2 s.
  void Land() {
    for (int i = 0; i < 120 && (!Flying(layer).empty() || !Flying(nullptr).empty()); ++i) Frames(1);
  }

  std::shared_ptr<BuiltTemplate> coin = std::make_shared<BuiltTemplate>("AnimatedCoin");
  Camera* camera = nullptr;
  SceneObject* layer = nullptr;
  CoinFlights* animator = nullptr;
};

struct Kind {
  const char* name;
  CoinFlights& (*make)(SceneObject&);
  // Copies sent out by one AwardCoins call, and so also the coins it brings in.
  int32_t awarded;
  bool singleFlightToTarget;  // else to targetPosition
};

// Gives each animator type a plain function with the signature Kind::make expects; the added
// component is returned as its CoinFlights base.
template <class T>
CoinFlights& Make(SceneObject& object) {
  return object.AddComponent<T>();
}

const Kind kKinds[] = {
    {"CoinManager", &Make<CoinManager>, 10, true},
    {"CoinHandler", &Make<CoinHandler>, 100, false},
    {"testScript", &Make<testScript>, 100, false},
};

// Through the operation the scenes bind, as a reward control would call it.
void Award(CoinFlights& animator) {
  // All three types are registered, so the lookup works for whichever kind the scene holds.
  ComponentRegistry registry;
  registry.Register<CoinManager>();
  registry.Register<CoinHandler>();
  registry.Register<testScript>();
  registry.Find(animator)->FindOperation("AwardCoins")->call(animator);
}

TEST(CoinAnimators, AnAwardBurstsPooledCopiesThatEachCreditOneStoredCoinOnArrival) {
  for (const Kind& kind : kKinds) {
    AnimatorScene scene(kind.make);
    // Starting from 7 shows that arrivals add to the stored total and do not replace it.
    scene.engine.prefs().SetInt("Coins", 7);
    Award(*scene.animator);
    const std::vector<SceneObject*> flying = scene.Flying(scene.layer);
    ASSERT_EQ(flying.size(), size_t(kind.awarded)) << kind.name << ": all in one frame, under ParentCanvas";
    for (SceneObject* copy : flying) {
      const glm::vec3 at = copy->transform().position();
      // The spread moves the starting point sideways only; the height must match kFrom exactly.
      EXPECT_LE(std::abs(at.x - kFrom.x), 20.0f) << kind.name;
      EXPECT_EQ(at.y, kFrom.y);
      EXPECT_TRUE(scene.pool().IsOut(*copy)) << "from the pool";
    }
    int32_t last = scene.Stored();
    EXPECT_EQ(last, 7) << "nothing is credited before an arrival";
    int arrivals = 0;
    for (int i = 0; i < 60; ++i) {
      // A landed copy is switched off and drops out of Flying, so the difference across one frame
      // is the number of landings. Durations vary, so several may land together: going from 10
      // flying to 8 means two arrivals and two more coins in the store.
      const size_t before = scene.Flying(scene.layer).size();
      scene.Frames(1);
      arrivals += static_cast<int>(before - scene.Flying(scene.layer).size());
      EXPECT_EQ(scene.Stored(), 7 + arrivals) << kind.name << ": one coin per arrival";
    }
    EXPECT_EQ(arrivals, kind.awarded) << kind.name;
    EXPECT_EQ(scene.Stored(), 7 + kind.awarded) << kind.name;
    EXPECT_EQ(GameManager::Coins, 0) << "the in-memory total is left alone";
    EXPECT_EQ(scene.pool().IdleCount(*scene.coin), kind.awarded) << "landed copies go back to the pool";
  }
}

TEST(CoinAnimators, AddCoinsIsOneFlightWorthOneCoinWhateverTheAmountAndLogsAtOnce) {
  for (const Kind& kind : kKinds) {
    // The amount does not affect the credit: zero, seven and minus three each end with one stored
    // coin.
    for (const int32_t amount : {0, 7, -3}) {
      AnimatorScene scene(kind.make);
      const glm::vec3 start{300, 500, 0};
      // CoinManager flies to where the camera sees the target on screen, the other two to kTo. The
      // point is worked out before the target is moved below, because the flight keeps the goal it
      // had at its start.
      const glm::vec3 end = kind.singleFlightToTarget
                                ? scene.camera->WorldToScreenPoint(scene.animator->target->transform().position())
                                : kTo;
      // Clears what loading the level logged, so the exact comparison sees only what AddCoins
      // writes.
      scene.journal.lines.clear();
      scene.animator->AddCoins(start, amount);
      EXPECT_EQ(scene.journal.lines, std::vector<std::string>{"log -1 @1"}) << kind.name << ": before the flight ends";
      const std::vector<SceneObject*> flying = scene.Flying(nullptr);
      ASSERT_EQ(flying.size(), 1u) << kind.name << ": a single flight has no parent";
      SceneObject& copy = *flying[0];
      EXPECT_LE(std::abs(copy.transform().position().x - start.x), 20.0f);
      scene.animator->target->transform().SetPosition({-30, 0, 50});  // too late to matter
      // The exact comparison works because a finished flight leaves the copy precisely on its
      // goal; the cap of 60 frames keeps a flight that misses from looping forever.
      for (int i = 0; i < 60 && copy.transform().position() != end; ++i) scene.Frames(1);
      EXPECT_EQ(copy.transform().position(), end) << kind.name;
      EXPECT_FALSE(copy.activeSelf()) << "put away on arrival";
      EXPECT_EQ(scene.Stored(), 1) << kind.name << " amount " << amount;
    }
  }
}

TEST(CoinAnimators, WithoutSpreadAndWithOneDurationABurstStartsAtOnePointAndLandsInOneFrame) {
  AnimatorScene scene(&Make<CoinManager>);
  scene.animator->spread = 0.0f;
  // With equal limits each flight lasts 0.5 s, which is 30 frames at 60 a second.
  scene.animator->minAnimDuration = scene.animator->maxAnimDuration = 0.5f;
  scene.animator->CoinPickUpAnimation(6, kFrom, false);
  for (SceneObject* copy : scene.Flying(scene.layer)) EXPECT_EQ(copy->transform().position(), kFrom);
  int frames = 0;
  // Stops at the first frame in which any copy has landed; finding none left afterwards proves
  // that the six landed together.
  while (scene.Flying(scene.layer).size() == 6u && frames < 60) {
    scene.Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 30);
  EXPECT_TRUE(scene.Flying(scene.layer).empty()) << "all land together";
  EXPECT_EQ(scene.Stored(), 6);
}

TEST(CoinAnimators, ForAButtonTheAnimatorsOwnObjectFliesOncePerCoinAndStaysShown) {
  for (const Kind& kind : kKinds) {
    AnimatorScene scene(kind.make);
    SceneObject& own = scene.animator->object();
    // The last argument makes the animator move its own object instead of copies. It sets off from
    // where it stands, not from the zero point passed here: with kFrom.x at 100 and four offsets
    // of at most 20, x lies between 20 and 180.
    scene.animator->CoinPickUpAnimation(4, {0, 0, 0}, true);
    EXPECT_LE(std::abs(own.transform().position().x - kFrom.x), 80.0f) << "four offsets of up to 20 add up";
    EXPECT_EQ(scene.Made(), 0) << kind.name << ": no copies";
    scene.Frames(60);
    EXPECT_EQ(own.transform().position(), kTo) << kind.name;
    EXPECT_TRUE(own.activeSelf());
    EXPECT_EQ(scene.Stored(), 4) << kind.name;
  }
}

TEST(CoinAnimators, ABurstOfNoCoinsOrFewerDoesNothing) {
  for (const int32_t count : {0, -5}) {
    AnimatorScene scene(&Make<CoinHandler>);
    scene.animator->CoinPickUpAnimation(count, kFrom, false);
    scene.animator->CoinPickUpAnimation(count, kFrom, true);
    scene.Frames(60);
    EXPECT_EQ(scene.Made(), 0);
    EXPECT_EQ(scene.animator->object().transform().position(), kFrom);
    // Asks for the key itself, because even a write of 0 would count as doing something.
    EXPECT_FALSE(scene.engine.prefs().Has("Coins"));
  }
}

TEST(CoinAnimators, CMInstanceIsDeclaredAndNeverSet) {
  AnimatorScene scene(&Make<CoinManager>);
  Award(*scene.animator);
  // Lets the whole award land first, so an instance set at any stage of it would be noticed.
  scene.Frames(60);
  EXPECT_TRUE(CoinManager::CMInstance.IsMissing());
}

}  // namespace
}  // namespace rp
