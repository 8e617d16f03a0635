/*
 * Checks a content folder by loading each scene in a game session of its own, running it for a
 * moment and inspecting the live objects. CheckContent counts the scenes and calls CheckScene for
 * each; a log sink there turns warnings and errors into problems, and SceneCheck adds what it
 * finds wrong in the scene's set-up. Everything goes into one shared list, so one problem does not
 * hide the next. RunContentCheck prints the list and turns it into an exit code.
 */
#include "app/check/content_check.h"

#include <cmath>
#include <cstdio>

#include "app/check/scene_place.h"
#include "app/runner/game_session.h"
#include "collectibles/key_pickup_controller.h"
#include "feedback/audio_manager.h"
#include "level_end/end_trigger.h"
#include "level_end/ending_chest.h"
#include "level_end/level_slider.h"
#include "level_end/pre_end_trigger.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/scene_io/scene_error.h"
#include "track/ball_controller.h"

namespace rp {
namespace {

// The sounds the game's code asks the sound table for by name.
constexpr const char* kRequestedSounds[] = {
    "Victory", "Pop", "InvincibilitySFX", "EndingCoinCollectionSFX", "KeyPickUpEffect", "KeyLostSound"};

// The tables indexed by the selected skin; all must list the skins in the same order.
struct SkinTable {
  // Compared with the registry's type name, and also used in the messages and to find the place in
  // the file.
  const char* type;
  const char* field;
};
// The order matters: Usual settles a tie between sizes in favour of the earlier row.
constexpr SkinTable kSkinTables[] = {{"InstantiatePlayerSkin", "SkinsPool"},
                                     {"CollisionController", "DeathEffect"},
                                     {"CheckpointColorChange", "materials"},
                                     {"ObstacleColorSkin", "materials"}};

// How far EndDistance may lie from where the end trigger is along the track, and how near the
// key's path must pass a collider tagged "EndTrigger" for the key to be stopped there.
constexpr float kEndDistanceTolerance = 1.0f;
constexpr float kKeyReach = 0.5f;
// Frames run after the load and before the inspection, so errors that components log while running
// are reported too.
constexpr int kFramesRun = 2;

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Inspects one loaded scene. It keeps references to the folder, the session and the problem list,
// so all three must outlive it; CheckScene uses it as a temporary for a single Run.
class SceneCheck {
 public:
  SceneCheck(const std::filesystem::path& contentDir, GameSession& session, int index,
             std::vector<ContentProblem>& problems)
      : dir_(contentDir), session_(session), engine_(session.engine()), file_(session.scenes().SceneFile(index)),
        problems_(problems) {}

  // Skin tables and sounds are checked in every scene; ball, camera, end and key only in scenes
  // named as levels.
  void Run(bool level) {
    CheckSkinTables();
    CheckSounds(level);
    if (level) CheckLevel();
  }

 private:
  void Report(const SceneObject* object, std::string_view component, std::string_view field, std::string message) {
    // With an object, the problem points at its component and field in the content files. Without
    // one, as when something is absent, it points at the scene's object list.
    const ScenePlace place =
        object ? LocateObject(dir_, file_, object->Path(), component, field) : ScenePlace{file_, "/objects"};
    problems_.push_back({place.file, place.jsonPath, std::move(message)});
  }

  // One skin table met in the scene. The object and table are kept beside the size so that a
  // mismatch can name both sides.
  struct SkinTableFound {
    const SceneObject* object;
    const SkinTable* table;
    size_t size;
  };

  // Every skin table should have as many entries as most of them have.
  void CheckSkinTables() {
    std::vector<SkinTableFound> found;
    for (const auto& object : engine_.objects()) {
      for (const auto& component : object->components()) {
        const TypeInfo* type = session_.registry().Find(*component);
        for (const SkinTable& table : kSkinTables) {
          if (!type || type->name != table.type) continue;
          // Each row of kSkinTables must name a field its type describes, as the result of
          // FindField is used directly.
          const Json entries = type->FindField(table.field)->dump(component.get());
          for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].is_null()) {
              Report(object.get(), table.type, table.field, Name(table) + ": skin " + std::to_string(i) + " is empty");
            }
          }
          found.push_back({object.get(), &table, entries.size()});
        }
      }
    }
    // Null only when no table was found, and then the loop below has nothing to visit.
    const SkinTableFound* usual = Usual(found);
    for (const SkinTableFound& f : found) {
      if (f.size == usual->size) continue;
      Report(f.object, f.table->type, f.table->field,
             Name(*f.table) + " has " + std::to_string(f.size) + " entries but " + Name(*usual->table) + " on " +
                 usual->object->Path() + " has " + std::to_string(usual->size) + ": one per skin, in the same order");
    }
  }

  static std::string Name(const SkinTable& table) { return std::string(table.type) + "." + table.field; }

  // A table of the size most tables have; of sizes as common as each other, the one of the table
  // listed first in kSkinTables (the skins themselves before what each skin brings).
  static const SkinTableFound* Usual(const std::vector<SkinTableFound>& found) {
    // Counts, for each table, how many share its size. Sizes 5, 5, 4 give 5 with a count of 2.
    const SkinTableFound* best = nullptr;
    size_t bestCount = 0;
    for (const SkinTableFound& f : found) {
      size_t count = 0;
      for (const SkinTableFound& g : found) count += g.size == f.size;
      // The first table is taken since its count is at least 1, so `best` is set before the tie
      // test reads it. With one table of size 4 and one of size 5, both counts are 1 and the lower
      // address in kSkinTables wins, whatever order the scene lists them in.
      if (count > bestCount || (count == bestCount && f.table < best->table)) best = &f, bestCount = count;
    }
    return best;
  }

  void CheckSounds(bool level) {
    const AudioManager* audio = engine_.FindFirst<AudioManager>();
    if (!audio) {
      // Scenes that are not levels may do without an AudioManager; nothing is reported for them.
      if (level) Report(nullptr, {}, {}, "no AudioManager: the game's sounds cannot play");
      return;
    }
    for (const char* wanted : kRequestedSounds) {
      bool listed = false;
      // The name must match exactly, including upper and lower case.
      for (const Sound& sound : audio->sounds) listed = listed || sound.name == wanted;
      if (!listed) {
        Report(&audio->object(), "AudioManager", "sounds",
               std::string("the sound \"") + wanted + "\" that the game plays is not in AudioManager.sounds");
      }
    }
  }

  // Each check reports for itself and the rest still run. Only the distance check depends on
  // others: it needs a ball with a path and an end trigger.
  void CheckLevel() {
    const BallController* ball = Ball();
    CheckCamera();
    if (!engine_.FindFirst<PreEndTrigger>()) Report(nullptr, {}, {}, "no pre-end trigger (PreEndTrigger)");
    const SceneObject* end = CheckEndTrigger();
    CheckKey();
    if (ball && ball->trackPath && end) CheckEndDistance(*ball->trackPath, *end);
  }

  // Null only when there is no ball. A ball without a path is reported but still returned, so
  // callers must test `trackPath` themselves.
  const BallController* Ball() {
    const SceneObject* player = engine_.FindWithTag("Player");
    const BallController* ball = player ? player->Find<BallController>() : nullptr;
    if (!ball) {
      Report(nullptr, {}, {}, "no ball: an object tagged \"Player\" with a BallController");
      return nullptr;
    }
    if (!ball->trackPath)
      Report(player, "BallController", "trackPath", "BallController.trackPath is empty: the ball cannot roll");
    return ball;
  }

  void CheckCamera() {
    for (const auto& object : engine_.objects()) {
      // Tag and Camera must be on the same object; the first such object is enough.
      if (object->tag() == "MainCamera" && object->Find<Camera>()) return;
    }
    Report(nullptr, {}, {}, "no camera: a Camera on an object tagged \"MainCamera\"");
  }

  // The object of the level's end trigger, or null when it has none.
  const SceneObject* CheckEndTrigger() {
    // EndTrigger is looked for first, so EndTriggerS2 is examined only in a scene without one.
    // Empty fields are reported but the object is still returned, which lets CheckEndDistance run.
    if (const EndTrigger* trigger = engine_.FindFirst<EndTrigger>()) {
      if (!trigger->levelTreasureChest)
        Report(&trigger->object(), "EndTrigger", "levelTreasureChest",
               "EndTrigger.levelTreasureChest is empty: no chest");
      if (!trigger->anim)
        Report(&trigger->object(), "EndTrigger", {},
               "no EndingChest with an Animator below the EndTrigger: its chest cannot open");
      return &trigger->object();
    }
    if (const EndTriggerS2* trigger = engine_.FindFirst<EndTriggerS2>()) {
      if (!trigger->levelTreasureChest)
        Report(&trigger->object(), "EndTriggerS2", "levelTreasureChest",
               "EndTriggerS2.levelTreasureChest is empty: no chest");
      if (!trigger->EC) Report(&trigger->object(), "EndTriggerS2", "EC", "EndTriggerS2.EC is empty: no chest opens");
      return &trigger->object();
    }
    Report(nullptr, {}, {}, "no end trigger (EndTrigger or EndTriggerS2)");
    return nullptr;
  }

  void CheckKey() {
    const KeyPickupController* key = engine_.FindFirst<KeyPickupController>();
    if (!key) return Report(nullptr, {}, {}, "no key (KeyPickupController)");
    if (!key->trackPath)
      return Report(&key->object(), "KeyPickupController", "trackPath",
                    "KeyPickupController.trackPath is empty: the key cannot ride");
    const TrackPath& path = *key->trackPath;
    // Starts at infinity so that the first zone found replaces it; on equal distances the earlier
    // zone stays.
    float nearest = INFINITY;
    const SceneObject* nearestZone = nullptr;
    for (const auto& object : engine_.objects()) {
      const Collider* collider = object->Find<Collider>();
      if (object->tag() != "EndTrigger" || !collider) continue;
      const Aabb bounds = BoundsOf(collider->WorldShape());
      const glm::vec3 centre = 0.5f * (bounds.min + bounds.max);
      const EndBehaviour end = path.IsClosed() ? EndBehaviour::Loop : EndBehaviour::Stop;
      // The point of the path nearest to the middle of the zone's box; the gap to the box is
      // measured from here.
      const glm::vec3 onPath = path.PositionAt(path.NearestDistance(centre), end);
      // How far the point lies outside the box on each axis, 0 where it is within. For a box from
      // 2 to 4, a point at 5 gives max(2 - 5, 5 - 4) = 1, and a point at 3 gives max(-1, -1),
      // raised to 0. The length of the three is the distance to the box.
      const glm::vec3 outside = glm::max(glm::max(bounds.min - onPath, onPath - bounds.max), glm::vec3(0.0f));
      if (glm::length(outside) < nearest) nearest = glm::length(outside), nearestZone = object.get();
    }
    // Must come before the distance test, which uses `nearestZone` in its message.
    if (!nearestZone)
      return Report(nullptr, {}, {}, "no collider tagged \"EndTrigger\": the key is never stopped at the end");
    if (nearest > kKeyReach) {
      Report(&key->object(), "KeyPickupController", "trackPath",
             "the key's path does not reach the end: it passes " + Number(nearest) + " units from " +
                 nearestZone->Path() + ", the nearest collider tagged \"EndTrigger\"");
    }
  }

  void CheckEndDistance(const TrackPath& path, const SceneObject& end) {
    const LevelSlider* bars = engine_.FindFirst<LevelSlider>();
    if (!bars) return Report(nullptr, {}, {}, "no progress bars (LevelSlider)");
    // Measured on the ball's track from the end object's own position, not from its collider. If
    // this gives 121.5, an EndDistance of 120 is reported, while 120.5 is within the tolerance.
    const float endAt = path.NearestDistance(end.transform().position());
    if (std::abs(bars->EndDistance - endAt) > kEndDistanceTolerance) {
      Report(&bars->object(), "LevelSlider", "EndDistance",
             "LevelSlider.EndDistance is " + Number(bars->EndDistance) + " but the end trigger " + end.Path() + " is " +
                 Number(endAt) + " along the track");
    }
  }

  const std::filesystem::path& dir_;
  GameSession& session_;
  Engine& engine_;
  std::string file_;
  std::vector<ContentProblem>& problems_;
};

void CheckScene(const std::filesystem::path& contentDir, int index, std::vector<ContentProblem>& problems) {
  EventLog noLog;
  // A new session for each scene keeps the state of one scene from reaching the check of the next.
  GameSession session({contentDir, {}, 0x5eed, nullptr}, noLog);
  const std::string file = session.scenes().SceneFile(index);
  // Load errors name their file and place themselves; a component's error names its object.
  session.engine().log().AddSink([&](LogLevel level, std::string_view text) {
    // Anything above Info counts as a problem, so a mere warning also makes the check fail.
    if (level == LogLevel::Info) return;
    // 19 is the length of the prefix, so the two must change together. File and path stay empty
    // because the message already holds them, and Text() then prints it alone.
    if (text.starts_with("Scene load failed: ")) return problems.push_back({"", "", std::string(text.substr(19))});
    problems.push_back({file, "", std::string(text)});
  });
  // The sink is added before Start so that load errors are caught. If the scene does not start
  // there are no objects to inspect, and what was logged is already in `problems`.
  if (!session.Start(index)) return;
  for (int i = 0; i < kFramesRun; ++i) session.engine().RunFrame(1.0f / 60.0f);
  SceneCheck(contentDir, session, index, problems).Run(IsLevelName(session.scenes().SceneName(index)));
}

}  // namespace

bool IsLevelName(const std::string& name) {
  // The length test rejects a bare "Level ", in which the search from index 6 would find no wrong
  // character. "Level 12" passes; "Level 3b" does not.
  return name.size() > 6 && name.starts_with("Level ") && name.find_first_not_of("0123456789", 6) == std::string::npos;
}

std::string ContentProblem::Text() const {
  if (file.empty()) return message;
  // Gives "file at path: message", or "file: message" when the place within the file is unknown.
  return file + (jsonPath.empty() ? "" : " at " + jsonPath) + ": " + message;
}

std::vector<ContentProblem> CheckContent(const std::filesystem::path& contentDir) {
  std::vector<ContentProblem> problems;
  int scenes = 0;
  try {
    // This registry serves only to read the scene list; the checks use the one of each session.
    ComponentRegistry registry;
    scenes = SceneFiles(contentDir, registry).SceneCount();
  } catch (const SceneError& e) {
    // If the scene list cannot be read there is nothing to go through, so this error is the whole
    // result.
    return {{e.file(), e.jsonPath(), e.message()}};
  }
  for (int index = 0; index < scenes; ++index) CheckScene(contentDir, index, problems);
  return problems;
}

int RunContentCheck(const std::filesystem::path& contentDir, std::ostream& out) {
  const std::vector<ContentProblem> problems = CheckContent(contentDir);
  for (const ContentProblem& problem : problems) out << problem.Text() << "\n";
  out << "rollpath --check: " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in "
      << contentDir.string() << "\n";
  // Any problem at all gives 1, so a calling script can rely on the exit code without reading the
  // text.
  return problems.empty() ? 0 : 1;
}

}  // namespace rp
