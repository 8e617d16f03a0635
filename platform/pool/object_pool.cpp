#include "platform/pool/object_pool.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rp {
namespace {

constexpr uint32_t kNone = UINT32_MAX;

// The same placement rule as Engine::Instantiate.
void Place(SceneObject& object, glm::vec3 position, glm::quat rotation, SceneObject* parent, bool keepWorldPosition) {
  Transform& t = object.transform();
  t.SetParent(parent ? &parent->transform() : nullptr, false);
  if (keepWorldPosition || !parent) {
    t.SetPosition(position);
    t.SetRotation(rotation);
  } else {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
  }
}

}  // namespace

SceneObject& ObjectPool::Spawn(const ObjectTemplate& source, glm::vec3 position, glm::quat rotation,
                               SceneObject* parent, bool keepWorldPosition) {
  const uint32_t stock = StockFor(source);
  if (const uint32_t reused = TakeIdle(stocks_[stock]); reused != kNone) {
    Copy& copy = copies_[reused];
    SceneObject& object = *copy.object;
    copy.out = true;
    ++copy.serial;
    Place(object, position, rotation, parent, keepWorldPosition);
    object.SetActive(true);
    return object;
  }
  // Held until placed, so the copy's first hooks already see it where it belongs.
  auto hold = engine_.HoldHooks();
  const uint32_t made = Build(stock);
  Copy& copy = copies_[made];
  copy.out = true;
  SceneObject& object = *copy.object;
  Place(object, position, rotation, parent, keepWorldPosition);
  return object;
}

void ObjectPool::Despawn(SceneObject& object) {
  const int copy = FindCopy(object);
  if (copy < 0) return ReportStranger(object);
  TakeBack(static_cast<uint32_t>(copy));
}

void ObjectPool::DespawnAfter(SceneObject& object, float seconds) {
  const int copy = FindCopy(object);
  if (copy < 0) return ReportStranger(object);
  pending_.push_back({static_cast<uint32_t>(copy), copies_[copy].serial, engine_.time().time() + seconds});
  NotePending(pending_.back().at);
}

// A time that is not a number is due at once, as the walk finds it.
void ObjectPool::NotePending(double at) {
  firstPendingAt_ = std::isnan(at) ? -std::numeric_limits<double>::infinity() : std::min(firstPendingAt_, at);
}

void ObjectPool::Prewarm(const ObjectTemplate& source, int count) {
  const uint32_t stock = StockFor(source);
  while (IdleCount(source) < count) {
    auto hold = engine_.HoldHooks();
    const uint32_t made = Build(stock);
    // Switched off before it wakes: its hooks wait until it is first handed out.
    copies_[made].object->SetActive(false);
    stocks_[stock].idle.push_back(made);
  }
}

int ObjectPool::IdleCount(const ObjectTemplate& source) const {
  for (const Stock& stock : stocks_) {
    if (stock.source != &source || stock.name != source.Name()) continue;
    return static_cast<int>(std::count_if(stock.idle.begin(), stock.idle.end(),
                                          [&](uint32_t i) { return !copies_[i].object.IsMissing(); }));
  }
  return 0;
}

bool ObjectPool::IsOut(const SceneObject& object) const {
  const int copy = FindCopy(object);
  return copy >= 0 && copies_[copy].out;
}

// A frame before the first take-back is due passes the list by.
void ObjectPool::Step() {
  const double now = engine_.time().time();
  if (pending_.empty() || now < firstPendingAt_) return;
  firstPendingAt_ = std::numeric_limits<double>::infinity();
  // Index loop: a copy's OnDisabled may spawn or schedule more.
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i].copy == kNone) continue;
    if (pending_[i].at > now) {
      NotePending(pending_[i].at);
      continue;
    }
    const Pending due = pending_[i];
    pending_[i].copy = kNone;
    if (copies_[due.copy].serial == due.serial) TakeBack(due.copy);
  }
  std::erase_if(pending_, [](const Pending& p) { return p.copy == kNone; });
}

uint32_t ObjectPool::StockFor(const ObjectTemplate& source) {
  for (size_t i = 0; i < stocks_.size(); ++i) {
    Stock& stock = stocks_[i];
    if (stock.source != &source) continue;
    if (stock.name == source.Name()) return static_cast<uint32_t>(i);
    stock.source = nullptr;
  }
  stocks_.push_back({&source, source.Name(), {}});
  return static_cast<uint32_t>(stocks_.size() - 1);
}

// Needs a hook hold: the copy is marked to survive loads before anything wakes.
uint32_t ObjectPool::Build(uint32_t stock) {
  SceneObject& made = engine_.Instantiate(*stocks_[stock].source, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  engine_.MarkSurvivesLoads(made);
  // The record of a copy that was removed is reused; its serial carries on.
  auto dead = std::find_if(copies_.begin(), copies_.end(), [](const Copy& c) { return c.object.IsMissing(); });
  if (dead == copies_.end()) dead = copies_.insert(copies_.end(), Copy{});
  const uint32_t index = static_cast<uint32_t>(dead - copies_.begin());
  for (Stock& s : stocks_) std::erase(s.idle, index);
  // Room for every copy in each idle list, so taking copies back never grows one.
  for (Stock& s : stocks_) s.idle.reserve(copies_.size());
  dead->object = made;
  dead->stock = stock;
  dead->out = false;
  ++dead->serial;
  return index;
}

// An idle copy can still have been removed by someone else since it came back.
uint32_t ObjectPool::TakeIdle(Stock& stock) {
  while (!stock.idle.empty()) {
    const uint32_t i = stock.idle.back();
    stock.idle.pop_back();
    const SceneObject* object = copies_[i].object.get();
    if (object && !object->removalRequested()) return i;
  }
  return kNone;
}

int ObjectPool::FindCopy(const SceneObject& object) const {
  for (size_t i = 0; i < copies_.size(); ++i) {
    if (copies_[i].object.get() == &object) return static_cast<int>(i);
  }
  return -1;
}

void ObjectPool::TakeBack(uint32_t index) {
  SceneObject* object = copies_[index].object.get();
  if (!object || !copies_[index].out) return;
  copies_[index].out = false;
  object->SetActive(false);
  object->transform().SetParent(nullptr, false);
  // Listed only now, so the copy's OnDisabled cannot be handed it back half put away.
  if (!object->removalRequested()) stocks_[copies_[index].stock].idle.push_back(index);
}

void ObjectPool::ReportStranger(const SceneObject& object) const {
  engine_.log().Error("ObjectPool: \"" + object.Path() + "\" was not handed out by the pool; it is left alone");
}

}  // namespace rp
