/*
 * Makes a level scene as JSON from a recipe. Builder first plans a row of beats, stretches of
 * track that each hold one obstacle or coin figure, then has a track laid that is long enough for
 * them, and then adds objects beat by beat at places asked of Track. Moving obstacles go through
 * Guard, which records them as hazards or puts a pole in their place. Planning, track and objects
 * draw from one random source in turn, so an added or moved draw changes what comes after it for
 * the same seed.
 */
#include "tools/level_generator/level_builder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/path/track_curve.h"
#include "tools/level_generator/track_shape.h"

namespace rp::levelgen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kStart = 14.0f;       // the ball starts at 0; the key waits at 12
constexpr float kEndStretch = 26.0f;  // free track for the pre-end trigger and the chest
// One checkpoint material per skin, in the skins' order.
const char* const kSkins[] = {"materials/skin_0.json", "materials/skin_1.json", "materials/skin_2.json",
                              "materials/skin_3.json", "materials/skin_4.json", "materials/skin_5.json"};

// Rounds as a double, so the JSON gets 0.1 and not the 0.100000001 that a float widens to.
double Round3(float value) { return std::round(static_cast<double>(value) * 1000.0) / 1000.0; }
Json Vec(glm::vec3 v) { return Json::array({Round3(v.x), Round3(v.y), Round3(v.z)}); }

Json Component(const char* type, Json fields = Json::object()) {
  Json component = {{"type", type}};
  if (!fields.empty()) component["fields"] = std::move(fields);
  return component;
}

// A null tag and a yaw of exactly 0 are left out of the JSON. The yaw is in degrees about the
// vertical axis.
Json Thing(const std::string& name, const char* tag, glm::vec3 position, float yaw, Json components) {
  Json object = {{"name", name}};
  if (tag) object["tag"] = tag;
  object["position"] = Vec(position);
  if (yaw != 0.0f) object["rotation"] = Vec({0.0f, yaw, 0.0f});
  object["components"] = std::move(components);
  return object;
}

Json Renderer(const char* mesh, const char* material) {
  return Component("MeshRenderer", {{"mesh", mesh}, {"sharedMaterial", material}});
}

// A box that is drawn as big as it collides: a unit collider scaled with its object.
Json SolidBox(const std::string& name, const char* tag, glm::vec3 position, float yaw, glm::vec3 size, const char* mesh,
              const char* material, bool trigger) {
  Json collider = {{"size", Json::array({1, 1, 1})}};
  if (trigger) collider["isTrigger"] = true;
  Json object =
      Thing(name, tag, position, yaw, Json::array({Component("BoxCollider", collider), Renderer(mesh, material)}));
  object["scale"] = Vec(size);
  return object;
}

Json TriggerBox(const std::string& name, const char* tag, glm::vec3 position, float yaw, glm::vec3 size) {
  return Thing(name, tag, position, yaw,
               Json::array({Component("BoxCollider", {{"isTrigger", true}, {"size", Vec(size)}})}));
}

Json Override(const char* object, Json components) {
  return {{"object", object}, {"components", std::move(components)}};
}

// The baked track, asked for places along it.
class Track {
 public:
  explicit Track(const std::vector<glm::vec3>& points) : points_(points) { curve_.Build(points_, false); }
  const std::vector<glm::vec3>& points() const { return points_; }
  float Length() const { return curve_.Length(); }
  glm::vec3 At(float s) const { return curve_.PositionAt(s, EndBehaviour::Stop); }
  glm::vec3 Forward(float s) const {
    // The direction comes from two places up to 1 unit apart around s, cut off at the ends of the
    // track: at 0 it looks from 0 to 0.5. Height is dropped, so the result is level and of length
    // 1.
    const glm::vec3 d = At(std::min(s + 0.5f, Length())) - At(std::max(s - 0.5f, 0.0f));
    const glm::vec2 flat = glm::normalize(glm::vec2(d.x, d.z));
    return {flat.x, 0.0f, flat.y};
  }
  // The direction a quarter turn from Forward: for a track heading along +z it is +x. Positive
  // lateral offsets go this way.
  glm::vec3 Side(float s) const {
    const glm::vec3 f = Forward(s);
    return {f.z, 0.0f, -f.x};
  }
  float Yaw(float s) const {
    const glm::vec3 f = Forward(s);
    return std::atan2(f.x, f.z) * 180.0f / kPi;
  }
  // The stretch of track whose points lie within `radius` of `centre` (in the ground plane and
  // near its height); false when the disc also reaches track outside [low, high].
  bool Reach(glm::vec3 centre, float radius, float low, float high, float& from, float& to) const {
    // Start the wrong way round, so that the first point found sets both. If none is found they
    // stay so and the last line returns false.
    from = high;
    to = low;
    for (float s = 0.0f; s <= Length(); s += 0.1f) {
      const glm::vec3 p = At(s);
      // Track more than 2.5 higher or lower is passed over, so a bridge over the disc does not
      // count as reached.
      if (std::abs(p.y - centre.y) > 2.5f || glm::distance(glm::vec2(p.x, p.z), glm::vec2(centre.x, centre.z)) > radius)
        continue;
      // On this return from and to may be half filled in, so callers must not use them after
      // false.
      if (s < low || s > high) return false;
      from = std::min(from, s);
      to = std::max(to, s);
    }
    return from < to;
  }

 private:
  std::vector<glm::vec3> points_;
  TrackCurve curve_;
};

enum class Kind { Coins, Arc, Poles, Meter, Sweeper, Circler, Pair, Gate, Windmill };

struct Beat {
  Kind kind;
  float at = 0.0f;
  float length = 0.0f;
  bool slow = false;
};

float BeatLength(Kind kind, float difficulty) {
  switch (kind) {
    case Kind::Coins: return 9.0f;
    case Kind::Arc: return 11.0f;
    case Kind::Poles: return 5.0f;
    // The gap between the checkpoints, 8 for each wall and 4 to spare, as MeterRun places them: 15
    // at difficulty 0 (one wall), 35 at 1 (three walls). Change both together.
    case Kind::Meter: return 3.0f + 4.0f * difficulty + 8.0f * (1.0f + std::round(2.0f * difficulty)) + 4.0f;
    case Kind::Sweeper: return 10.0f;
    case Kind::Circler: return 10.0f;
    case Kind::Pair: return 20.0f;
    case Kind::Gate: return 8.0f;
    case Kind::Windmill: return 6.0f;
  }
  return 0.0f;
}

bool Moving(Kind kind) {
  return kind == Kind::Sweeper || kind == Kind::Circler || kind == Kind::Pair || kind == Kind::Gate ||
         kind == Kind::Windmill;
}

class Builder {
 public:
  explicit Builder(const Recipe& recipe)
      : recipe_(recipe), random_(recipe.seed), d_(std::clamp(recipe.difficulty, 0.0f, 1.0f)) {}

  Level Build() {
    const float end = PlanBeats();
    Track track(LayTrack(recipe_, random_, end + kEndStretch));
    // The track lives on this stack frame, so methods that use track_ may run only from within
    // Build.
    track_ = &track;
    level_.length = track.Length();
    Skeleton();
    float lastCheckpoint = -100.0f;
    for (const Beat& beat : beats_) {
      if (beat.kind != Kind::Meter && beat.at - lastCheckpoint > 30.0f) {
        Checkpoint(beat.at - 3.0f);
        lastCheckpoint = beat.at - 3.0f;
      }
      // A meter run brings two checkpoints of its own, so the count of 30 starts afresh at its
      // end.
      if (beat.kind == Kind::Meter) lastCheckpoint = beat.at + beat.length;
      Emit(beat);
    }
    Ending();
    objects_.push_back({{"name", "Generated by level_generator " + RecipeOptions(recipe_)}, {"active", false}});
    level_.scene = {{"objects", std::move(objects_)}};
    // Spelled out because members are not moved on return by themselves. It empties the builder,
    // so Build works once per Builder.
    return std::move(level_);
  }

 private:
  bool Has(const char* idea) const { return recipe_.ideas.count(idea) > 0; }

  // Chooses the beats and their places; returns the distance after the last one.
  float PlanBeats() {
    std::vector<Kind> pool;
    // The order of this table decides the order of the pool and so what a seed gives. Meter and
    // glass share a kind that is entered once; MeterRun looks at the ideas again to choose between
    // them.
    const std::pair<const char*, Kind> byIdea[] = {
        {"coins", Kind::Coins}, {"arcs", Kind::Arc},          {"poles", Kind::Poles},      {"meter", Kind::Meter},
        {"glass", Kind::Meter}, {"sweepers", Kind::Sweeper},  {"circlers", Kind::Circler}, {"pairs", Kind::Pair},
        {"gates", Kind::Gate},  {"windmills", Kind::Windmill}};
    for (const auto& [idea, kind] : byIdea) {
      if (Has(idea) && std::find(pool.begin(), pool.end(), kind) == pool.end()) pool.push_back(kind);
    }
    // Reached when the ideas name no beat of their own, as with slowmo alone.
    if (pool.empty()) pool = {Kind::Coins, Kind::Poles};
    // Every idea comes once, in a shuffled order; then, until the level is long enough, again,
    // hard levels meeting their moving obstacles twice as often.
    std::vector<Kind> again = pool;
    if (d_ > 0.6f) std::copy_if(pool.begin(), pool.end(), std::back_inserter(again), Moving);
    const bool anyMoving = std::any_of(pool.begin(), pool.end(), Moving);
    // From 90 to 105 units at difficulty 0 and from 240 to 255 at 1, the stretch for the ending
    // included. The gap shrinks from 9 to 6.
    const float wanted = 90.0f + 150.0f * d_ + random_.Uniform(0.0f, 15.0f);
    const float gap = 9.0f - 3.0f * d_;
    float s = kStart;
    std::vector<Kind> order = pool;
    Shuffle(order);
    for (size_t i = 0; i < pool.size() || s < wanted - kEndStretch; ++i) {
      if (order.empty()) {
        order = again;
        Shuffle(order);
      }
      const Kind kind = order.back();
      order.pop_back();
      // Fewer coin stretches between obstacles as the levels get harder.
      if (i % static_cast<size_t>(2.0f + std::round(2.0f * d_)) == 1 && kind != Kind::Coins && kind != Kind::Arc)
        AddBeat(Has("arcs") && random_.Chance(0.5f) ? Kind::Arc : Kind::Coins, s, gap);
      // The reference points into beats_ and is good until the next AddBeat, which may move the
      // vector's contents.
      Beat& beat = AddBeat(kind, s, gap);
      // Poles are slowed only when the pool has nothing that moves. For the first kind drawn the
      // chance is 0.6 + 0.4 = 1, for later ones 0.6.
      beat.slow = Has("slowmo") && (Moving(kind) || (!anyMoving && kind == Kind::Poles)) &&
                  random_.Chance(0.6f + 0.4f * (i == 0));
    }
    // Makes sure of one slow beat if the draws gave none. With neither moving kinds nor poles,
    // such as coins and slowmo, nothing is marked.
    if (Has("slowmo") && std::none_of(beats_.begin(), beats_.end(), [](const Beat& b) { return b.slow; })) {
      for (Beat& beat : beats_) {
        if (Moving(beat.kind) || (!anyMoving && beat.kind == Kind::Poles)) {
          beat.slow = true;
          break;
        }
      }
    }
    return s;
  }

  // Places a beat at s or later and moves s past it. At difficulty 0 a pole at 14 is 5 long with a
  // gap of 9, so s becomes 28 plus up to 3.
  Beat& AddBeat(Kind kind, float& s, float gap) {
    Beat beat{kind, s, BeatLength(kind, d_)};
    if (Moving(kind) && !beats_.empty() && Moving(beats_.back().kind)) beat.at += 4.0f;  // room to stop between two
    // A meter run needs an empty meter: the ball must no longer be invincible from the last one
    // (5 s at bonus speed), or its checkpoints fill nothing and its walls kill.
    if (kind == Kind::Meter && lastMeter_ >= 0.0f) beat.at = std::max(beat.at, lastMeter_ + 50.0f);
    // Set after the line above, which must still see the previous run's start; the 50 units are
    // measured from start to start.
    if (kind == Kind::Meter) lastMeter_ = beat.at;
    s = beat.at + beat.length + gap + random_.Uniform(0.0f, 3.0f);
    beats_.push_back(beat);
    return beats_.back();
  }

  void Shuffle(std::vector<Kind>& pool) {
    for (size_t i = pool.size(); i > 1; --i)
      std::swap(pool[i - 1], pool[static_cast<size_t>(random_.Between(0, static_cast<int>(i) - 1))]);
  }

  // Counts from 1 for each word, giving "Coin 1", "Coin 2". Checkpoint and SlowZone read the same
  // counter after calling this to take turns between kinds.
  std::string Name(const std::string& what) { return what + " " + std::to_string(++counts_[what]); }

  // Adds the parts that a level has whatever its beats. They refer to one another by name
  // ("Track", "Ball", "Main Camera"), so a rename has to be made in each place.
  void Skeleton() {
    const Track& t = *track_;
    Json path = {{"points", Json::array()}, {"closed", false}};
    for (const glm::vec3& p : t.points()) path["points"].push_back(Vec(p));
    objects_.push_back({{"template", "templates/game_root.json"}});
    objects_.push_back(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", Vec(t.At(0.0f) + glm::vec3(0, 16, -14))},
         {"rotation", Json::array({40, 0, 0})},
         {"components", Json::array({Component(
                            "Camera", {{"fieldOfView", 60}, {"nearPlane", 0.3}, {"farPlane", 300}, {"depth", 2}})})}});
    objects_.push_back(Thing("Track", nullptr, glm::vec3(0.0f), 0.0f,
                             Json::array({Component("TrackPath", path), Renderer("road", "materials/track.json")})));
    objects_.push_back(
        {{"template", "templates/ball.json"},
         {"position", Vec(t.At(0.0f))},
         {"overrides",
          Json::array({Override("", Json::array({Component("BallController", {{"trackPath", "Track"}})}))})}});
    // Must stay below kStart, or the key would lie among the first beat's objects. The halfway
    // distance is a whole number, 90 for a track of 200.
    const float keyAt = 12.0f;
    Json key = Override(
        "Key", Json::array({Component("KeyPickupController", {{"trackPath", "Track"},
                                                              {"distanceTravelled", keyAt},
                                                              {"HalfwayDistance", std::round(0.45f * t.Length())}})}));
    key["position"] = Vec(t.At(keyAt));
    key["rotation"] = Vec({0.0f, t.Yaw(keyAt), 0.0f});
    // The key is stopped at the chest, where its bar is full.
    const float keyStop = t.Length() - 0.5f;
    Json stop = {
        {"object", "KeyStopZone"}, {"position", Vec(t.At(keyStop))}, {"rotation", Vec({0.0f, t.Yaw(keyStop), 0.0f})}};
    Json bars = Override(
        "ProgressBars",
        Json::array({Component("LevelSlider", {{"bcs", "Ball"}, {"EndDistance", Round3(t.Length() - 0.25f)}})}));
    objects_.push_back(
        {{"template", "templates/key_and_progress.json"}, {"overrides", Json::array({key, stop, bars})}});
    Json follow =
        Override("FollowCamera",
                 Json::array({Component("Camera", {{"fieldOfView", 70}}),
                              Component("FollowPlayer", {{"player", "Ball"}, {"offset", Json::array({0, 18, -6})}})}));
    follow["rotation"] = Json::array({70, 0, 0});
    objects_.push_back(
        {{"template", "templates/cameras/level_cameras.json"},
         {"overrides",
          Json::array({Override("", Json::array({Component("CameraSwitchTrigger", {{"SceneCamera", "Main Camera"}})})),
                       follow,
                       Override("StartAnimation/SwingCamera",
                                Json::array({Component("PoseBlend", {{"from", "Main Camera"}})}))})}});
  }

  // Puts the pre-end trigger 9 units and the end trigger 0.5 before the end of the track. Even
  // level numbers take one ending template, odd ones the other.
  void Ending() {
    const Track& t = *track_;
    const float pre = t.Length() - 9.0f, end = t.Length() - 0.5f;
    Json preEnd = Override("PreEnd", Json::array({Component("PreEndTrigger", {{"bcs", "Ball"}})}));
    preEnd["position"] = Vec(t.At(pre));
    preEnd["rotation"] = Vec({0.0f, t.Yaw(pre), 0.0f});
    Json endTrigger = {{"object", "End"}, {"position", Vec(t.At(end))}, {"rotation", Vec({0.0f, t.Yaw(end), 0.0f})}};
    const char* file =
        recipe_.number % 2 == 0 ? "templates/level_end/level_end.json" : "templates/level_end/level_end_s2.json";
    objects_.push_back({{"template", file}, {"overrides", Json::array({preEnd, endTrigger})}});
  }

  glm::vec3 Beside(float s, float lateral) const { return track_->At(s) + track_->Side(s) * lateral; }

  void Emit(const Beat& beat) {
    switch (beat.kind) {
      case Kind::Coins: CoinLine(beat.at); break;
      case Kind::Arc: CoinArc(beat.at); break;
      case Kind::Poles: PoleAndNearMiss(beat); break;
      case Kind::Meter: MeterRun(beat.at); break;
      case Kind::Sweeper: Sweepers(beat, 1); break;
      case Kind::Pair: Sweepers(beat, 2); break;
      case Kind::Circler: Circler(beat); break;
      case Kind::Gate: Gate(beat); break;
      case Kind::Windmill: Windmill(beat); break;
    }
  }

  void Coin(glm::vec3 position) {
    objects_.push_back(Thing(Name("Coin"), "Coin", position, 0.0f,
                             Json::array({Component("SphereCollider", {{"isTrigger", true}, {"radius", 0.4}}),
                                          Renderer("coin", "materials/coin.json"),
                                          Component("CoinPickupController",
                                                    {{"CoinPickUpEffect", "templates/effects/coin_sparkle.json"}})})));
  }

  void CoinLine(float at) {
    const int count = random_.Between(4, 6);
    for (int i = 0; i < count; ++i) Coin(track_->At(at + 1.5f * static_cast<float>(i)));
  }

  // Seven coins swinging out to one side and back, still within the ball's reach.
  void CoinArc(float at) {
    const float side = random_.Chance(0.5f) ? 1.0f : -1.0f;
    for (int i = 0; i < 7; ++i) {
      // The index runs over half a sine wave: coins 0 and 6 lie on the line, coin 3 is 0.7 to the
      // side and 0.4 up.
      const float s = at + 1.5f * static_cast<float>(i);
      Coin(Beside(s, side * 0.7f * std::sin(kPi * static_cast<float>(i) / 6.0f)) +
           glm::vec3(0, 0.4f * std::sin(kPi * static_cast<float>(i) / 6.0f), 0));
    }
  }

  void Checkpoint(float s) {
    const std::string name = Name("Checkpoint");
    Json collider = Component("BoxCollider", {{"isTrigger", true}, {"size", Json::array({4, 3, 0.5})}});
    // Name has just counted this one, so the first, third and so on get a Waypoint with a marker
    // bar, the others a CheckpointColorChange. MeterRun's pair therefore has one of each.
    if (counts_["Checkpoint"] % 2 == 1) {
      Json object =
          Thing(name, "Checkpoint", track_->At(s), track_->Yaw(s), Json::array({collider, Component("Waypoint")}));
      object["children"] = Json::array({{{"name", "Marker"},
                                         {"position", Json::array({0, 1.6, 0})},
                                         {"scale", Json::array({4, 0.2, 0.2})},
                                         {"components", Json::array({Renderer("box", "materials/white.json")})}}});
      objects_.push_back(std::move(object));
      return;
    }
    objects_.push_back(Thing(name, "Checkpoint", track_->At(s), track_->Yaw(s),
                             Json::array({collider, Component("CheckpointColorChange", {{"materials", kSkins}}),
                                          Renderer("box", "materials/white.json")})));
  }

  // Puts a pole to one side and a near-miss volume between it and the middle of the track. Guard
  // also calls it to replace an obstacle that did not fit, with that obstacle's beat.
  void PoleAndNearMiss(const Beat& beat) {
    const float s = beat.at + 2.5f, side = random_.Chance(0.5f) ? 1.0f : -1.0f;
    const float lateral = 1.3f - 0.3f * d_;
    objects_.push_back(SolidBox(Name("Pole"), "Obstacle", Beside(s, side * lateral) + glm::vec3(0, 0.5f, 0), 0.0f,
                                {0.25f, 2.0f, 0.25f}, "cylinder", "materials/obstacle.json", false));
    // The volume is 1.2 wide with its centre 0.75 inside the pole's: at difficulty 0 it ends at
    // 0.55 + 0.6 = 1.15, just short of the pole's near face at 1.3 - 0.125 = 1.175.
    objects_.push_back(TriggerBox(Name("Near Miss"), "NearMiss", Beside(s, side * (lateral - 0.75f)), track_->Yaw(s),
                                  {1.2f, 2.0f, 0.6f}));
    if (beat.slow) SlowZone(beat.at + beat.length * 0.5f, 0.0f, beat.length + 6.0f, 5.0f);
  }

  // Two checkpoints close enough together to fill the meter, then walls or glass that only the
  // invincible ball gets through. The wider the pair and the further the last wall, the less
  // the player may dawdle.
  void MeterRun(float at) {
    const float second = at + 3.0f + 4.0f * d_;
    Checkpoint(at);
    Checkpoint(second);
    // One to three: difficulty 0.25 gives 1 + round(0.5) = 2. BeatLength repeats this sum.
    const int count = 1 + static_cast<int>(std::round(2.0f * d_));
    const bool glass = Has("glass"), walls = Has("meter") || !glass;
    for (int i = 0; i < count; ++i) {
      const float s = second + 8.0f + 8.0f * static_cast<float>(i);
      // With both ideas the first is a wall and they alternate, so a pane needs a count of at
      // least 2. With glass alone each one is a pane.
      const bool pane = glass && (!walls || i % 2 == 1);
      if (pane) {
        Json object = SolidBox(Name("Glass Platform"), "Obstacle", track_->At(s) + glm::vec3(0, 0.25f, 0),
                               track_->Yaw(s), {3.0f, 1.5f, 0.3f}, "box", "materials/glass.json", true);
        object["components"].push_back(
            Component("PlatformPlayerHit", {{"PlatformDeathEffect", "templates/effects/platform_shatter.json"}}));
        objects_.push_back(std::move(object));
      } else {
        objects_.push_back(SolidBox(Name("Wall"), "Obstacle", track_->At(s) + glm::vec3(0, 0.5f, 0), track_->Yaw(s),
                                    {2.6f, 2.0f, 0.5f}, "box", "materials/obstacle.json", false));
      }
    }
  }

  // Degrees per second, turning either way. Difficulty 0.5 with 45 to 115 gives 80, and the last
  // draw makes it 75 to 85.
  float Speed(float low, float high) {
    return (random_.Chance(0.5f) ? 1.0f : -1.0f) * (low + (high - low) * d_ + random_.Uniform(-5.0f, 5.0f));
  }

  // The sweeper template: an arm on a post beside the track that SimpleRotator turns across it.
  Json Arm(glm::vec3 pivot, float yaw, float speed, float reach) {
    // Centred at half its length and scaled to all of it, so the arm runs from the pivot to reach
    // along the object's own x axis.
    Json arm = {{"object", "Arm"}, {"position", Vec({reach * 0.5f, 0.0f, 0.0f})}, {"scale", Vec({reach, 0.8f, 0.4f})}};
    return {{"template", "templates/track/sweeper.json"},
            {"name", Name("Sweeper")},
            {"position", Vec(pivot)},
            {"rotation", Vec({0.0f, yaw, 0.0f})},
            {"overrides",
             Json::array({Override("", Json::array({Component("SimpleRotator", {{"speed", Round3(speed)}})})), arm})}};
  }

  // The windmill template over the track, facing along it: PlatformMovement turns its blades down
  // through the ball's way.
  void Windmill(const Beat& beat) {
    const float s = beat.at + beat.length * 0.5f;
    const glm::vec3 hub = track_->At(s) + glm::vec3(0.0f, 1.9f, 0.0f);
    // Where this obstacle's objects begin, so that Guard can take them out again if the place does
    // not suit.
    const size_t first = objects_.size();
    objects_.push_back(
        {{"template", "templates/track/windmill.json"},
         {"name", Name("Windmill")},
         {"position", Vec(hub)},
         {"rotation", Vec({0.0f, track_->Yaw(s), 0.0f})},
         {"overrides",
          Json::array({Override(
              "", Json::array({Component("PlatformMovement", {{"RotateZ", Round3(Speed(70.0f, 170.0f))}})}))})}});
    Guard(beat, first, {{hub, 1.3f}}, "Windmill");
  }

  // The side away from the bend's centre, where an arm or a circle crosses the track only once.
  float Outside(float s) {
    float turn = std::atan2(track_->Forward(s + 3.0f).x, track_->Forward(s + 3.0f).z) -
                 std::atan2(track_->Forward(s - 3.0f).x, track_->Forward(s - 3.0f).z);
    // Brings the difference back to the short way round: from 170 to -170 degrees gives -340,
    // which becomes 20.
    if (turn > kPi) turn -= 2.0f * kPi;
    if (turn < -kPi) turn += 2.0f * kPi;
    if (std::abs(turn) < 0.05f) return random_.Chance(0.5f) ? 1.0f : -1.0f;
    // A growing yaw bends towards Track::Side, so the outside is then the negative side.
    return turn > 0.0f ? -1.0f : 1.0f;
  }

  // The yaw at which an arm on `side` of the track at `s` points straight across it.
  float AcrossYaw(float s, float side) const {
    // Points from the pivot back over the track. Turning by a yaw takes the x axis to (cos, 0,
    // -sin), hence the minus sign in the next line.
    const glm::vec3 across = -side * track_->Side(s);
    return std::atan2(-across.z, across.x) * 180.0f / kPi;
  }

  // One arm, or two in a row on the same side turning alike, the second a ball's travel behind
  // the first, so that one well-timed start gets past both.
  void Sweepers(const Beat& beat, int count) {
    const float offset = 2.4f, reach = offset + 1.6f, spacing = 10.0f;
    // One side is chosen for the whole row, from the bend at its middle. With reach 4 the first
    // arm stands 5 units into the beat.
    const float first = beat.at + reach + 1.0f, side = Outside(first + 0.5f * spacing * static_cast<float>(count - 1));
    const float speed = Speed(45.0f, 115.0f), yaw = random_.Uniform(0.0f, 360.0f);
    // The time in seconds that the ball takes from one arm to the next at 6 units per second,
    // about 1.67, give or take a twentieth.
    const float lag = spacing / 6.0f * random_.Uniform(0.95f, 1.05f);
    std::vector<std::pair<glm::vec3, float>> discs;
    const size_t start = objects_.size();
    for (int i = 0; i < count; ++i) {
      const float s = first + spacing * static_cast<float>(i);
      const glm::vec3 pivot = Beside(s, side * offset);
      // The angle the arm still has to turn before it points across the track. The first arm thus
      // starts at yaw, and the second has speed * lag more to go (100 degrees at 60 per second),
      // so it crosses lag seconds after the first.
      const float behind = AcrossYaw(first, side) - yaw + speed * lag * static_cast<float>(i);
      objects_.push_back(Arm(pivot, AcrossYaw(s, side) - behind, speed, reach));
      discs.push_back({pivot, reach + 1.0f});
    }
    Guard(beat, start, discs, "Sweeper");
  }

  // A block that PlatformMovement drives forward and turns at once, so it goes round a circle
  // that crosses the track twice a turn.
  void Circler(const Beat& beat) {
    const float radius = 2.4f + 0.4f * d_;
    const float s = beat.at + beat.length * 0.5f;
    const glm::vec3 centre = Beside(s, Outside(s) * 1.3f) + glm::vec3(0, 0.5f, 0);
    const float turn = Speed(50.0f, 110.0f);
    // The speed along the circle that fits the turn, radius times radians per second: 2.4 at 50
    // degrees per second gives about 2.09. Another ratio would drive a circle of another size.
    const float move = radius * std::abs(turn) * kPi / 180.0f;
    const float phase = random_.Uniform(0.0f, 2.0f * kPi);
    // MoveX is positive whichever way the block turns, so for a negative turn the centre lies on
    // the block's other side; the negative radius starts it opposite.
    const float signedRadius = turn > 0.0f ? radius : -radius;
    const glm::vec3 start = centre + signedRadius * glm::vec3(std::sin(phase), 0.0f, std::cos(phase));
    const size_t first = objects_.size();
    Json block = SolidBox(Name("Circler"), "Obstacle", start, phase * 180.0f / kPi, {1.0f, 1.0f, 1.0f}, "box",
                          "materials/obstacle.json", false);
    block["components"].push_back(
        Component("PlatformMovement",
                  {{"DoesMove", true}, {"MoveX", Round3(move)}, {"DoesRotate", true}, {"RotateY", Round3(turn)}}));
    objects_.push_back(std::move(block));
    Guard(beat, first, {{centre, radius + 1.5f}}, "Circler");
  }

  // Two arms from either side that swing shut across the track together and open again.
  void Gate(const Beat& beat) {
    const float offset = 2.2f, reach = offset + 0.35f;
    const float s = beat.at + beat.length * 0.5f, yaw = track_->Yaw(s);
    const float speed = 40.0f + 50.0f * d_, phase = random_.Uniform(0.0f, 360.0f);
    const glm::vec3 left = Beside(s, -offset), right = Beside(s, offset);
    const size_t first = objects_.size();
    objects_.push_back(Arm(left, yaw + phase, speed, reach));
    // The mirror image of the left arm, with phase and speed negated. Both point across at the
    // same moment, and each tip then passes the middle by 0.35.
    objects_.push_back(Arm(right, yaw + 180.0f - phase, -speed, reach));
    Guard(beat, first, {{left, reach + 1.0f}, {right, reach + 1.0f}}, "Gate");
  }

  // Records the stretch that the obstacles just added sweep; where they would also reach other
  // track (a loop passing close by), they give way to a pole.
  void Guard(const Beat& beat, size_t first, const std::vector<std::pair<glm::vec3, float>>& discs, const char* what) {
    // The range starts inside out so that the first disc sets it. The number counts hazards of all
    // kinds together.
    Hazard hazard{std::string(what) + " " + std::to_string(level_.hazards.size() + 1), 1e9f, -1e9f};
    for (const auto& [centre, radius] : discs) {
      float from = 0.0f, to = 0.0f;
      // One disc that fails is enough: the obstacle's objects are erased, a pole takes their place
      // and no hazard is recorded. The allowed stretch is the beat with 2 units before and 6
      // after.
      if (!track_->Reach(centre, radius, beat.at - 2.0f, beat.at + beat.length + 6.0f, from, to)) {
        objects_.erase(objects_.begin() + static_cast<ptrdiff_t>(first), objects_.end());
        PoleAndNearMiss(beat);
        return;
      }
      hazard.from = std::min(hazard.from, from);
      hazard.to = std::max(hazard.to, to);
    }
    level_.hazards.push_back(hazard);
    if (beat.slow) SlowZone((hazard.from + hazard.to) * 0.5f, 0.0f, hazard.to - hazard.from + 4.0f, 16.0f);
  }

  // A slow-motion zone over a stretch, drawn as the zone templates draw theirs; the three kinds
  // take turns. SlowMotionTrigger has no template of its own, so it is laid out like theirs.
  void SlowZone(float s, float lateral, float length, float width) {
    const std::string name = Name("Slow Zone");
    // Name has counted this zone, so turns go 0, 1, 2: SlowMo, SlowMotionTrigger, SlowdownScript.
    const int turn = (counts_["Slow Zone"] - 1) % 3;
    // 0.5 at difficulty 0 and 0.65 at 1, so harder levels slow down less.
    const float value = Round3(0.5f + 0.15f * d_);
    const Json box = {{"isTrigger", true}, {"size", Vec({width, 8.0f, length})}, {"center", Json::array({0, 2.5, 0})}};
    const Json floor = {{"object", "Floor"}, {"scale", Vec({0.34f, 1.0f, length / 10.0f})}};
    Json zone = {
        {"name", name}, {"position", Vec(Beside(s, lateral))}, {"rotation", Vec({0.0f, track_->Yaw(s), 0.0f})}};
    if (turn == 0 || turn == 2) {
      const char* kind = turn == 0 ? "SlowMo" : "SlowdownScript";
      // The new value is built in full before it is assigned, so the old position and rotation can
      // still be read from zone here.
      zone = {{"template", turn == 0 ? "templates/track/slow_zone.json" : "templates/track/slowdown_zone.json"},
              {"name", name},
              {"position", zone["position"]},
              {"rotation", zone["rotation"]},
              {"overrides", Json::array({Override("", Json::array({Component("BoxCollider", box),
                                                                   Component(kind, {{"slowDownValue", value}})})),
                                         floor})}};
      objects_.push_back(std::move(zone));
      return;
    }
    // The effect is referred to by a path through the zone's name, so that name has to be unique
    // in the scene.
    zone["components"] = Json::array(
        {Component("BoxCollider", box),
         Component("SlowMotionTrigger", {{"slowDownValue", value}, {"SpeedEffect", name + "/SpeedEffect"}})});
    zone["children"] = Json::array(
        {{{"name", "Floor"},
          {"position", Json::array({0, -0.47, 0})},
          {"scale", floor["scale"]},
          {"components", Json::array({Renderer("plane", "materials/slow_zone.json")})}},
         {{"name", "SpeedEffect"},
          {"active", false},
          {"components", Json::array({Component("ParticleSystem", {{"duration", 0.6},
                                                                   {"startColor", Json::array({0.6, 0.8, 1.0})},
                                                                   {"burstCount", 30},
                                                                   {"startSize", 0.12},
                                                                   {"spread", 6},
                                                                   {"looping", true}})})}}});
    objects_.push_back(std::move(zone));
  }

  // Held by reference, so the recipe must outlive the builder, as it does in BuildLevel.
  const Recipe& recipe_;
  Random random_;
  float d_;
  std::vector<Beat> beats_;
  float lastMeter_ = -1.0f;
  const Track* track_ = nullptr;
  Json objects_ = Json::array();
  std::map<std::string, int> counts_;
  Level level_;
};

}  // namespace

Level BuildLevel(const Recipe& recipe) { return Builder(recipe).Build(); }

}  // namespace rp::levelgen
