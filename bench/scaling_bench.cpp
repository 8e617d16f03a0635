// How the costs of a level grow with its content: the heaviest shipped level at 1, 10 and 100 times
// its length and objects (generated here: the track and everything placed along it, plain objects
// and template copies alike, repeated further on), with the load from another level, a restart of
// the level itself, a simulated frame with the ball rolling and a drawn frame at 720 x 1280, each
// beside its ratio to the 1-times figure and the object counts (all, and those along the track).
// Linear growth keeps the first three within 120 times at 100 times the content; a drawn frame
// follows what is on screen, so it should stay within 3 times.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>

#include "app/render/frame_renderer.h"
#include "app/render/screenshot.h"
#include "bench/scripted_play.h"
#include "platform/scene_io/describe.h"

namespace rp {
namespace {

namespace fs = std::filesystem;
using bench::kFrame;

Json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return Json::parse(in);
}

bool IsTrack(const Json& object) {
  for (const Json& c : object.value("components", Json::array())) {
    if (c.value("type", "") == "TrackPath") return true;
  }
  return false;
}

glm::vec3 Point(const Json& p) { return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()}; }

void Shift(Json& position, glm::vec3 by) {
  if (!position.is_array() || position.size() != 3) return;
  position = {position[0].get<float>() + by.x, position[1].get<float>() + by.y, position[2].get<float>() + by.z};
}

float PolylineLength(const Json& points) {
  float length = 0.0f;
  for (size_t i = 1; i < points.size(); ++i) length += glm::distance(Point(points[i - 1]), Point(points[i]));
  return length;
}

// Whether a copy of `file` belongs to the stretch of track that is repeated (obstacles, zones),
// stays once (the game root, the ball, the cameras, the key) or marks the level's end.
bool AlongTrack(const std::string& file) { return file.rfind("templates/track/", 0) == 0; }
bool AtEnd(const std::string& file) { return file.rfind("templates/level_end/", 0) == 0; }

// The track's points go on `copies` times, each run of them starting where the last one ended;
// every object placed along it, plain or a template copy, comes again with each run, and the
// level's end (with the key's stop there and the progress bar's length) moves to the last one.
// The ball, the cameras, the interface and the game root stay once. `along` gets the names of the
// repeated objects, the first run's included.
Json Repeated(const Json& level, int copies, std::set<std::string>& along) {
  Json out = level;
  Json& objects = out["objects"];
  glm::vec3 run(0.0f);
  float stretch = 1.0f;
  for (Json& object : objects) {
    if (!IsTrack(object)) continue;
    Json& points = object["components"][0]["fields"]["points"];
    const Json original = points;
    const size_t n = original.size();
    run = Point(original[n - 1]) - Point(original[0]) + (Point(original[n - 1]) - Point(original[n - 2]));
    for (int k = 1; k < copies; ++k) {
      for (Json p : original) {
        Shift(p, run * static_cast<float>(k));
        points.push_back(std::move(p));
      }
    }
    stretch = PolylineLength(points) / PolylineLength(original);
  }
  const glm::vec3 toEnd = run * static_cast<float>(copies - 1);
  Json added = Json::array();
  for (Json& object : objects) {
    const std::string file = object.value("template", "");
    if (AtEnd(file)) {
      for (Json& o : object["overrides"]) Shift(o["position"], toEnd);
      continue;
    }
    if (file == "templates/key_and_progress.json") {
      for (Json& o : object["overrides"]) {
        if (o["object"] == "KeyStopZone") Shift(o["position"], toEnd);
        if (!o.contains("components")) continue;
        for (Json& c : o["components"]) {
          Json& fields = c["fields"];
          if (fields.contains("EndDistance")) fields["EndDistance"] = fields["EndDistance"].get<float>() * stretch;
        }
      }
    }
    const bool placed = object.contains("position") && object.contains("name") && !IsTrack(object);
    const bool repeated = file.empty() ? object.value("tag", "") != "MainCamera" : AlongTrack(file);
    if (!placed || !repeated) continue;
    along.insert(object["name"].get<std::string>());
    for (int k = 1; k < copies; ++k) {
      Json copy = object;
      copy["name"] = object["name"].get<std::string>() + " " + std::to_string(k);
      Shift(copy["position"], run * static_cast<float>(k));
      along.insert(copy["name"].get<std::string>());
      added.push_back(std::move(copy));
    }
  }
  for (Json& a : added) objects.push_back(std::move(a));
  return out;
}

struct ScaledLevel {
  fs::path content;
  std::set<std::string> along;  // names of the objects repeated along the track
};

// A content folder like the shipped one, with one level made `copies` times as long.
ScaledLevel ScaledContent(int level, int copies) {
  ScaledLevel scaled;
  const fs::path shipped = DefaultContentFolder();
  const fs::path root =
      fs::temp_directory_path() / ("rollpath_scaled_" + std::to_string(getpid())) / std::to_string(copies);
  fs::create_directories(root / "scenes");
  for (const char* shared : {"materials", "templates"}) {
    if (!fs::exists(root / shared)) fs::create_directory_symlink(fs::absolute(shipped / shared), root / shared);
  }
  Json build = ReadJson(shipped / "build.json");
  for (size_t i = 0; i < build["scenes"].size(); ++i) {
    const std::string file = build["scenes"][i]["file"];
    Json scene = ReadJson(shipped / file);
    if (static_cast<int>(i) == level) scene = Repeated(scene, copies, scaled.along);
    std::ofstream(root / file) << scene.dump();
  }
  std::ofstream(root / "build.json") << build.dump();
  scaled.content = root;
  return scaled;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Figures {
  double load = 0, restart = 0, frame = 0, drawn = 0;
  size_t objects = 0, along = 0;  // all, and those below the objects repeated along the track
};

size_t CountAlong(const Engine& engine, const std::set<std::string>& along) {
  return static_cast<size_t>(std::count_if(engine.objects().begin(), engine.objects().end(), [&](const auto& o) {
    const SceneObject* root = o.get();
    while (root->parent()) root = root->parent();
    return !o->survivesLoads() && along.contains(root->name());
  }));
}

// The level played from its menu: loads and restarts timed whole, then rolling frames, then the
// same frames drawn.
Figures Measure(const ScaledLevel& scaled, int level) {
  EventLog events;
  GameSession session(GameSession::Settings{scaled.content, {}, 0x5eed, nullptr}, events);
  Engine& engine = session.engine();
  session.Start(0);
  engine.RunFrame(kFrame);
  constexpr int kLoads = 5, kFrames = 300, kDrawn = 60;
  Figures f;
  std::vector<double> loads, restarts;
  for (int i = 0; i < kLoads; ++i) {
    engine.RequestLoad(level == 1 ? 2 : 1);
    engine.RunFrame(kFrame);
    engine.RequestLoad(level);
    auto start = std::chrono::steady_clock::now();
    engine.RunFrame(kFrame);
    loads.push_back(Since(start));
    engine.RequestLoad(level);
    start = std::chrono::steady_clock::now();
    engine.RunFrame(kFrame);
    restarts.push_back(Since(start));
  }
  f.load = Median(loads);
  f.restart = Median(restarts);
  f.objects = engine.objects().size();
  f.along = CountAlong(engine, scaled.along);
  if (auto* calendar = engine.FindFirst<RewardCalendar>()) calendar->CloseCalendar();
  UIManager::UIMInstance->OnStartGameUI();
  auto finger = std::make_unique<bench::HeldFinger>();
  finger->down = true;
  engine.SetInputSource(std::move(finger));
  for (int i = 0; i < 200; ++i) engine.RunFrame(kFrame);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i) engine.RunFrame(kFrame);
  f.frame = Since(start) / kFrames;
  OffscreenFrame picture(720, 1280);
  FrameRenderer drawer(picture.renderer(), picture.surface());
  drawer.Draw(engine);
  for (int i = 0; i < kDrawn; ++i) {
    engine.RunFrame(kFrame);
    start = std::chrono::steady_clock::now();
    drawer.Draw(engine);
    SDL_RenderFlush(picture.renderer());
    f.drawn += Since(start) / kDrawn;
  }
  return f;
}

size_t ObjectCount(Engine& engine) { return engine.objects().size(); }

// One line per scale, so the object counts stand beside the ratios they explain.
void PrintTable(const std::vector<std::pair<int, Figures>>& rows) {
  const Figures& one = rows.front().second;
  std::printf("%6s %8s %8s %16s %16s %16s %16s\n", "scale", "objects", "along", "load ms", "restart ms", "frame us",
              "drawn ms");
  for (const auto& [copies, f] : rows) {
    std::printf("%5dx %8zu %8zu %7.3f (%6.1fx) %7.3f (%6.1fx) %7.2f (%6.1fx) %7.3f (%6.1fx)\n", copies, f.objects,
                f.along, f.load * 1e3, f.load / one.load, f.restart * 1e3, f.restart / one.restart, f.frame * 1e6,
                f.frame / one.frame, f.drawn * 1e3, f.drawn / one.drawn);
  }
}

void BM_ContentScaling(benchmark::State& state) {
  int level = 1;
  {
    EventLog events;
    GameSession session(GameSession::Settings{DefaultContentFolder(), {}, 0x5eed, nullptr}, events);
    session.Start(0);
    level = bench::PickLevel(session, ObjectCount);
  }
  for (auto _ : state) {
    std::vector<std::pair<int, Figures>> rows;
    for (int copies : {1, 10, 100}) rows.emplace_back(copies, Measure(ScaledContent(level, copies), level));
    const Figures& one = rows.front().second;
    state.counters["objects_1x"] = static_cast<double>(one.objects);
    state.counters["load_1x_ms"] = one.load * 1e3;
    state.counters["restart_1x_ms"] = one.restart * 1e3;
    state.counters["frame_1x_us"] = one.frame * 1e6;
    state.counters["drawn_1x_ms"] = one.drawn * 1e3;
    for (const auto& [copies, n] : rows) {
      if (copies == 1) continue;
      const std::string x = "_" + std::to_string(copies) + "x";
      state.counters["load" + x + "_ratio"] = n.load / one.load;
      state.counters["restart" + x + "_ratio"] = n.restart / one.restart;
      state.counters["frame" + x + "_ratio"] = n.frame / one.frame;
      state.counters["drawn" + x + "_ratio"] = n.drawn / one.drawn;
      state.counters["objects" + x] = static_cast<double>(n.objects);
      state.counters["along_objects" + x + "_ratio"] = static_cast<double>(n.along) / static_cast<double>(one.along);
    }
    PrintTable(rows);
  }
  fs::remove_all(fs::temp_directory_path() / ("rollpath_scaled_" + std::to_string(getpid())));
}
BENCHMARK(BM_ContentScaling)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace rp
