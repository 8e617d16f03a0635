// How the costs of a level grow with its content: the heaviest shipped level at 1, 10 and 100 times
// its length and objects (generated here: the track and everything along it repeated further on),
// with the load from another level, a restart of the level itself, a simulated frame with the ball
// rolling and a drawn frame at 720 x 1280, each beside its ratio to the 1-times figure. Linear
// growth keeps the first three within 120 times at 100 times the content; a drawn frame follows
// what is on screen, so it should stay within 3 times.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <fstream>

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

void ShiftZ(Json& position, float dz) {
  if (position.is_array() && position.size() == 3) position[2] = position[2].get<float>() + dz;
}

// The track's points go on `copies` times, each run of them `length` further along z; the objects
// placed along it come again with each run, and the level's end moves to the last one.
Json Repeated(const Json& level, int copies) {
  Json out = level;
  Json& objects = out["objects"];
  float length = 0.0f;
  for (Json& object : objects) {
    if (!IsTrack(object)) continue;
    Json& points = object["components"][0]["fields"]["points"];
    const Json original = points;
    const size_t n = original.size();
    length = original[n - 1][2].get<float>() + (original[n - 1][2].get<float>() - original[n - 2][2].get<float>());
    for (int k = 1; k < copies; ++k) {
      for (Json p : original) {
        ShiftZ(p, length * static_cast<float>(k));
        points.push_back(p);
      }
    }
  }
  Json added = Json::array();
  for (Json& object : objects) {
    if (object.contains("template")) {
      if (object["template"] == "templates/level_end/level_end.json") {
        for (Json& o : object["overrides"]) ShiftZ(o["position"], length * static_cast<float>(copies - 1));
      }
      continue;
    }
    if (!object.contains("position") || object.value("tag", "") == "MainCamera") continue;
    for (int k = 1; k < copies; ++k) {
      Json copy = object;
      copy["name"] = object["name"].get<std::string>() + " " + std::to_string(k);
      ShiftZ(copy["position"], length * static_cast<float>(k));
      added.push_back(std::move(copy));
    }
  }
  for (Json& a : added) objects.push_back(std::move(a));
  return out;
}

// A content folder like the shipped one, with one level made `copies` times as long.
fs::path ScaledContent(int level, int copies) {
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
    if (static_cast<int>(i) == level) scene = Repeated(scene, copies);
    std::ofstream(root / file) << scene.dump();
  }
  std::ofstream(root / "build.json") << build.dump();
  return root;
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
  size_t objects = 0;
};

// The level played from its menu: loads and restarts timed whole, then rolling frames, then the
// same frames drawn.
Figures Measure(const fs::path& content, int level) {
  EventLog events;
  GameSession session(GameSession::Settings{content, {}, 0x5eed, nullptr}, events);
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

void BM_ContentScaling(benchmark::State& state) {
  int level = 1;
  {
    EventLog events;
    GameSession session(GameSession::Settings{DefaultContentFolder(), {}, 0x5eed, nullptr}, events);
    session.Start(0);
    level = bench::PickLevel(session, ObjectCount);
  }
  for (auto _ : state) {
    const Figures one = Measure(ScaledContent(level, 1), level);
    state.counters["objects_1x"] = static_cast<double>(one.objects);
    state.counters["load_1x_ms"] = one.load * 1e3;
    state.counters["restart_1x_ms"] = one.restart * 1e3;
    state.counters["frame_1x_us"] = one.frame * 1e6;
    state.counters["drawn_1x_ms"] = one.drawn * 1e3;
    for (int copies : {10, 100}) {
      const Figures n = Measure(ScaledContent(level, copies), level);
      const std::string x = "_" + std::to_string(copies) + "x";
      state.counters["load" + x + "_ratio"] = n.load / one.load;
      state.counters["restart" + x + "_ratio"] = n.restart / one.restart;
      state.counters["frame" + x + "_ratio"] = n.frame / one.frame;
      state.counters["drawn" + x + "_ratio"] = n.drawn / one.drawn;
      state.counters["objects" + x] = static_cast<double>(n.objects);
    }
  }
  fs::remove_all(fs::temp_directory_path() / ("rollpath_scaled_" + std::to_string(getpid())));
}
BENCHMARK(BM_ContentScaling)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace rp
