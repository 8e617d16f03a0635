#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/type_name.h"

namespace rp {
namespace {

// Pre-order list of `root` and everything below it.
void CollectTree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().children()) CollectTree(child->object(), out);
}

}  // namespace

Engine::Engine()
    : routines_([this](Handle owner, std::string_view what) {
        if (Component* c = SlotTable<Component>::Instance().Get(owner)) ReportHookError(*c, Hook::Routine, what);
      }) {}

Engine::~Engine() {
  routines_.StopAll();
  services_.clear();
  for (Component* c : components_) SlotTable<Component>::Instance().Remove(c->handle_);
  for (auto& o : objects_) SlotTable<SceneObject>::Instance().Remove(o->handle_);
}

void Engine::ReportHookError(const Component& component, Hook hook, std::string_view what) {
  log_.Error(component.object().Path() + ": " + ClassName(typeid(component)) + " (" + std::string(HookName(hook)) +
             "): " + std::string(what));
}

// ---- objects -------------------------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& object = *objects_.back();
  object.handle_ = SlotTable<SceneObject>::Instance().Add(&object);
  object.sceneIndex_ = parent ? parent->sceneIndex_ : activeScene_.index;
  if (parent) object.transform_.SetParent(&parent->transform_, false);
  if (holdDepth_ > 0) {
    held_.push_back(&object);
  } else {
    Wake(object);
  }
  return object;
}

void Engine::Attach(SceneObject& object, std::unique_ptr<Component> owned) {
  Component& c = *owned;
  c.object_ = &object;
  c.handle_ = SlotTable<Component>::Instance().Add(&c);
  object.components_.push_back(std::move(owned));
  components_.push_back(&c);
  if (!object.awake_ || !object.activeInHierarchy_) return;
  c.created_ = true;
  Guard(c, Hook::Created, [&] { c.OnCreated(); });
  if (c.enabled_ && object.activeInHierarchy_) Enable(c);
}

void Engine::ReleaseHold() {
  if (--holdDepth_ > 0) return;
  std::vector<SceneObject*> woken;
  woken.swap(held_);
  WakeObjects(woken);
}

void Engine::Wake(SceneObject& root) {
  std::vector<SceneObject*> tree;
  CollectTree(root, tree);
  WakeObjects(tree);
}

// Every woken object knows whether it is active before the first hook runs, so a hook that looks
// for another object of the same scene finds it wherever it stands in the file.
void Engine::WakeObjects(const std::vector<SceneObject*>& woken) {
  std::vector<SceneObject*> roots;
  for (SceneObject* o : woken) {
    if (!o->parent() || o->parent()->awake_) roots.push_back(o);
  }
  for (SceneObject* o : woken) o->awake_ = true;
  for (SceneObject* root : roots) SetActiveFlags(*root);
  for (SceneObject* o : woken) {
    for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
      Component& c = *o->components_[i];
      if (!c.created_) {
        c.created_ = true;
        Guard(c, Hook::Created, [&] { c.OnCreated(); });
      }
      if (c.enabled_) Enable(c);
    }
  }
}

void Engine::SetActiveFlags(SceneObject& object) {
  SceneObject* parent = object.parent();
  object.activeInHierarchy_ = object.activeSelf_ && (!parent || parent->activeInHierarchy_);
  for (Transform* child : object.transform_.children()) SetActiveFlags(child->object());
}

void Engine::RefreshActivation(SceneObject& object) {
  if (!object.awake_) return;
  SceneObject* parent = object.parent();
  const bool active = object.activeSelf_ && (!parent || parent->activeInHierarchy_);
  if (active != object.activeInHierarchy_) {
    object.activeInHierarchy_ = active;
    // Index loops: hooks may add components or children while we walk.
    for (size_t i = 0; i < object.components_.size() && object.activeInHierarchy_ == active; ++i) {
      Component& c = *object.components_[i];
      if (!active) {
        Disable(c);
        continue;
      }
      if (!c.created_) {
        c.created_ = true;
        Guard(c, Hook::Created, [&] { c.OnCreated(); });
      }
      if (c.enabled_) Enable(c);
    }
  }
  auto& children = object.transform_.children();
  for (size_t i = 0; i < children.size(); ++i) RefreshActivation(children[i]->object());
}

void Engine::Enable(Component& c) {
  if (c.live_ || !c.enabled_ || !c.created_ || !c.object_->activeInHierarchy_) return;
  c.live_ = true;
  Guard(c, Hook::Enabled, [&] { c.OnEnabled(); });
}

void Engine::Disable(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  routines_.StopOwnedBy(c.handle_);
  Guard(c, Hook::Disabled, [&] { c.OnDisabled(); });
}

SceneObject& Engine::Instantiate(const ObjectTemplate& source, glm::vec3 position, glm::quat rotation,
                                 SceneObject* parent, bool keepWorldPosition) {
  HookHold hold(*this);
  SceneObject& copy = source.Build(*this);
  if (parent) {
    copy.transform_.SetParent(&parent->transform_, false);
    copy.sceneIndex_ = parent->sceneIndex_;
  }
  if (keepWorldPosition || !parent) {
    copy.transform_.SetPosition(position);
    copy.transform_.SetRotation(rotation);
  } else {
    copy.transform_.localPosition = position;
    copy.transform_.localRotation = rotation;
  }
  return copy;
}

void Engine::Remove(SceneObject& object) {
  if (object.removalRequested_) return;
  object.removalRequested_ = true;
  removals_.push_back(&object);
}

void Engine::RemoveAfter(SceneObject& object, float seconds) {
  delayedRemovals_.push_back({ObjectRef(object), time_.time() + seconds});
}

void Engine::MarkSurvivesLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent()) root = root->parent();
  std::vector<SceneObject*> tree;
  CollectTree(*root, tree);
  for (SceneObject* o : tree) {
    o->survivesLoads_ = true;
    o->sceneIndex_ = -1;
  }
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o->awake_ && o->activeInHierarchy_ && o->CompareTag(tag)) return o.get();
  }
  return nullptr;
}

SceneObject* Engine::FindByPath(std::string_view path) const {
  for (const auto& o : objects_) {
    if (o->awake_ && o->Path() == path) return o.get();
  }
  return nullptr;
}

Signal<const SceneInfo&, LoadMode>::Token Engine::SubscribeSceneLoaded(Component& owner,
                                                                       std::function<void()> handler) {
  return sceneLoaded.Subscribe([this, ref = Ref<Component>(owner), handler = std::move(handler)](
                                   const SceneInfo&, LoadMode) {
    if (Component* c = ref.get()) Guard(*c, Hook::SceneLoaded, handler);
  });
}

// ---- removal ---------------------------------------------------------------------------------

// Frees what DestroyNow or DiscardHeld took out of the handle tables.
void Engine::DropDeadEntries() {
  auto& components = SlotTable<Component>::Instance();
  auto& objects = SlotTable<SceneObject>::Instance();
  std::erase_if(components_, [&](Component* c) { return components.Get(c->handle_) != c; });
  std::erase_if(objects_, [&](const auto& o) { return objects.Get(o->handle_) != o.get(); });
}

void Engine::DestroyNow(SceneObject& root) {
  std::vector<SceneObject*>& tree = doomed_;  // reused, so removing objects in play allocates nothing
  tree.clear();
  CollectTree(root, tree);
  for (SceneObject* o : tree) {
    o->activeInHierarchy_ = false;
    for (auto& c : o->components_) Disable(*c);
  }
  for (SceneObject* o : tree) {
    for (auto& c : o->components_) {
      if (c->created_) Guard(*c, Hook::Removed, [&] { c->OnRemoved(); });
    }
  }
  root.transform_.SetParent(nullptr, false);
  for (SceneObject* o : tree) {
    for (auto& c : o->components_) SlotTable<Component>::Instance().Remove(c->handle_);
    SlotTable<SceneObject>::Instance().Remove(o->handle_);
    o->removalRequested_ = true;
    o->awake_ = false;
  }
  DropDeadEntries();
}

void Engine::FlushRemovals() {
  for (auto& delayed : delayedRemovals_) {
    if (SceneObject* o = delayed.object.get(); o && time_.time() >= delayed.at) {
      Remove(*o);
      delayed.object.Reset();
    }
  }
  std::erase_if(delayedRemovals_, [](const DelayedRemoval& d) { return d.object.IsMissing(); });
  while (!removals_.empty()) {
    std::vector<SceneObject*>& batch = removalBatch_;
    batch.clear();
    batch.swap(removals_);
    for (SceneObject* o : batch) {
      // A parent removed earlier in the batch already took this one with it.
      if (SlotTable<SceneObject>::Instance().Get(o->handle_) == o) DestroyNow(*o);
    }
  }
}

void Engine::DiscardHold() {
  if (--holdDepth_ == 0) DiscardHeld();
}

void Engine::DiscardHeld() {
  for (SceneObject* o : held_) o->removalRequested_ = true;
  for (SceneObject* o : held_) {
    for (auto& c : o->components_) SlotTable<Component>::Instance().Remove(c->handle_);
    SlotTable<SceneObject>::Instance().Remove(o->handle_);
    o->transform_.SetParent(nullptr, false);
  }
  held_.clear();
  DropDeadEntries();
}

// ---- scenes ----------------------------------------------------------------------------------

void Engine::RequestLoad(int buildIndex) {
  requestedIndex_ = buildIndex;
  requestedName_.reset();
}

void Engine::RequestLoad(std::string sceneName) {
  requestedName_ = std::move(sceneName);
  requestedIndex_.reset();
}

bool Engine::LoadNow(int buildIndex) { return LoadScene(buildIndex); }

void Engine::ProcessLoad() {
  if (requestedName_) {
    const std::string name = *std::exchange(requestedName_, std::nullopt);
    const int count = sceneSource_ ? sceneSource_->SceneCount() : 0;
    for (int i = 0; i < count; ++i) {
      if (sceneSource_->SceneName(i) == name) {
        LoadScene(i);
        return;
      }
    }
    log_.Error("Scene load: no scene named \"" + name + "\" in the build list; the current scene stays");
    return;
  }
  if (requestedIndex_) LoadScene(*std::exchange(requestedIndex_, std::nullopt));
}

bool Engine::LoadScene(int buildIndex) {
  const int count = sceneSource_ ? sceneSource_->SceneCount() : 0;
  if (buildIndex < 0 || buildIndex >= count) {
    log_.Error("Scene load: build index " + std::to_string(buildIndex) + " is not in the build list (" +
               std::to_string(count) + " scenes); the current scene stays");
    return false;
  }
  const size_t firstNew = objects_.size();
  ++holdDepth_;
  try {
    sceneSource_->Build(buildIndex, *this);
  } catch (const std::exception& e) {
    --holdDepth_;
    DiscardHeld();
    ++failedLoads_;
    log_.Error(std::string("Scene load failed: ") + e.what());
    return false;
  }
  // The old scene goes first, then the new one wakes up; survivors stay.
  std::vector<SceneObject*> oldRoots;
  for (size_t i = 0; i < firstNew; ++i) {
    SceneObject& o = *objects_[i];
    if (!o.survivesLoads_ && !o.parent() && o.awake_) oldRoots.push_back(&o);
  }
  for (SceneObject* root : oldRoots) {
    if (SlotTable<SceneObject>::Instance().Get(root->handle_) == root) DestroyNow(*root);
  }
  removals_.clear();
  activeScene_ = {buildIndex, sceneSource_->SceneName(buildIndex)};
  for (SceneObject* o : held_) o->sceneIndex_ = buildIndex;
  ReleaseHold();
  FlushRemovals();  // copies that removed themselves while waking are gone before anyone is told
  sceneLoaded.Raise(activeScene_, LoadMode::Single);
  return true;
}

// ---- frame loop ------------------------------------------------------------------------------

void Engine::RunFrame(float unscaledDeltaTime) {
  time_.unscaledDeltaTime_ = unscaledDeltaTime;
  time_.deltaTime_ = unscaledDeltaTime * time_.timeScale_;
  time_.time_ += time_.deltaTime_;
  input_.BeginFrame();
  if (inputSource_) inputSource_->Poll(time_.frameCount_, input_);
  RunPhysicsSteps();
  RunFirstFrames();
  RunFrameHooks();
  routines_.ResumeFrameWaits(time_.time_);
  for (size_t i = 0; i < services_.size(); ++i) services_[i].second->AfterRoutines();
  routines_.ResumeEndOfFrame(time_.time_);
  FlushRemovals();
  ProcessLoad();
  ++time_.frameCount_;
}

void Engine::RunPhysicsSteps() {
  physicsAccumulator_ += time_.deltaTime_;
  int steps = 0;
  while (physicsAccumulator_ >= time_.physicsStep_ && steps < maxPhysicsStepsPerFrame) {
    physicsAccumulator_ -= time_.physicsStep_;
    ++steps;
    time_.inPhysicsStep_ = true;
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
      Component& c = *components_[i];
      if (c.started_ && c.live_) Guard(c, Hook::PhysicsStep, [&] { c.OnPhysicsStep(); });
    }
    physics_.Step(*this);
    time_.inPhysicsStep_ = false;
  }
  // A long stall is not caught up: the time left over is dropped.
  if (steps == maxPhysicsStepsPerFrame) physicsAccumulator_ = std::min(physicsAccumulator_, double(time_.physicsStep_));
}

void Engine::RunFirstFrames() {
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component& c = *components_[i];
    if (c.started_ || !c.live_) continue;
    c.started_ = true;
    Guard(c, Hook::FirstFrame, [&] { c.OnFirstFrame(); });
  }
}

void Engine::RunFrameHooks() {
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component& c = *components_[i];
    if (c.started_ && c.live_) Guard(c, Hook::Frame, [&] { c.OnFrame(); });
  }
}

}  // namespace rp
