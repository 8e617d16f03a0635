#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace rp {

// Hands out copies of templates and takes them back for reuse, so effects that come and go
// every few seconds are not built and torn down each time. A copy taken back is deactivated,
// moved to the top of the tree and kept; it survives scene loads while it is in the pool's
// hands or out without a parent. A copy out under a scene object goes with that object when it is
// removed, and the pool simply forgets it. Once the stock has grown to what play needs, handing
// out and taking back allocate nothing.
class ObjectPool : public EngineService {
 public:
  static constexpr FrameStage kStage = FrameStage::PoolReturns;  // copies whose delay is over go back
  explicit ObjectPool(Engine& engine) : engine_(engine) {}

  // A copy of `source` placed at `position` and `rotation`: world values when keepWorldPosition
  // or when there is no parent, else local to `parent`. A reused copy gets OnEnabled again, not
  // OnCreated.
  SceneObject& Spawn(const ObjectTemplate& source, glm::vec3 position, glm::quat rotation,
                     SceneObject* parent = nullptr, bool keepWorldPosition = true);
  // Takes a copy back now. Taking back a copy that is already back does nothing.
  void Despawn(SceneObject& object);
  // Takes a copy back after `seconds` of game time, unless it came back and went out again meanwhile.
  void DespawnAfter(SceneObject& object, float seconds);
  // Builds idle copies until the stock of `source` holds `count`; they wake when first handed out.
  void Prewarm(const ObjectTemplate& source, int count);

  // Copies of `source` waiting in the pool.
  int IdleCount(const ObjectTemplate& source) const;
  // Handed out and not taken back yet.
  bool IsOut(const SceneObject& object) const;

  void Step() override;

 private:
  struct Stock {
    const ObjectTemplate* source;
    std::string name;  // guards against a new template at a freed one's address
    std::vector<uint32_t> idle;
  };
  struct Copy {
    ObjectRef object;
    uint32_t stock = 0;
    uint32_t serial = 0;  // moves on at every hand-out, so a stale delayed take-back misses
    bool out = false;
  };
  struct Pending {
    uint32_t copy;
    uint32_t serial;
    double at;
  };

  uint32_t StockFor(const ObjectTemplate& source);
  uint32_t Build(uint32_t stock);
  uint32_t TakeIdle(Stock& stock);
  int FindCopy(const SceneObject& object) const;
  void TakeBack(uint32_t copy);
  void ReportStranger(const SceneObject& object) const;
  void NotePending(double at);

  Engine& engine_;
  std::vector<Stock> stocks_;
  std::vector<Copy> copies_;
  std::vector<Pending> pending_;
  double firstPendingAt_ = std::numeric_limits<double>::infinity();  // the earliest of them, or before it
};

}  // namespace rp
