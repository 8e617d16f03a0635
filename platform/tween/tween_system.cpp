/*
 * Plays tween components by id and moves objects directly, both as slots in runs_ that Step
 * advances. Playing an id starts its Ready tweens through Start, while MoveTo fills a slot itself;
 * from there Advance writes values, Complete marks the owner and calls back, and End frees the
 * slot. readyTweens_, played_ and round_ serve to skip searches, so code that changes a tween's
 * state, id or membership must keep them in step.
 */
#include "platform/tween/tween_system.h"

#include <algorithm>

namespace rp {
namespace {

constexpr size_t kReservedRuns = 128;  // a burst of 100 coin flights plus the scene's own tweens
constexpr size_t kReservedTweens = 64;

glm::vec3 Read(const SceneObject& target, TweenProperty property) {
  const Transform& t = target.transform();
  switch (property) {
    case TweenProperty::Position: return t.position();
    case TweenProperty::LocalPosition: return t.localPosition();
    case TweenProperty::Scale: return t.localScale();
  }
  return t.localPosition();
}

void Write(SceneObject& target, TweenProperty property, glm::vec3 value) {
  Transform& t = target.transform();
  switch (property) {
    case TweenProperty::Position: t.SetPosition(value); break;
    case TweenProperty::LocalPosition: t.SetLocalPosition(value); break;
    case TweenProperty::Scale: t.SetLocalScale(value); break;
  }
}

}  // namespace

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {
  tweens_.reserve(kReservedTweens);
  played_.reserve(kReservedTweens);
  runs_.reserve(kReservedRuns);
}

void TweenSystem::Add(Tween& tween) {
  tweens_.push_back(&tween);
  // A tween that was already played comes back uncounted. A Ready one may carry an id noted as
  // fully started, so the notes have to go or it would not be found.
  if (tween.state_ != Tween::State::Ready) return;
  ++readyTweens_;
  ForgetPlayedIds();
}

void TweenSystem::Drop(Tween& tween) {
  auto it = std::find(tweens_.begin(), tweens_.end(), &tween);
  if (it == tweens_.end()) return;
  tweens_.erase(it);
  // The state must still be the one it was counted under. Played ids stay noted, as a removal
  // leaves nothing new to start.
  readyTweens_ -= tween.state_ == Tween::State::Ready;
}

void TweenSystem::PlayById(std::string_view id) {
  if (readyTweens_ > 0 && !AllStarted(id)) {
    for (size_t i = 0; readyTweens_ > 0 && i < tweens_.size(); ++i) {
      Tween& tween = *tweens_[i];
      if (tween.state_ == Tween::State::Ready && tween.id == id) Start(tween);
    }
    // Noted before the signal is raised: a handler that adds a Ready tween then wipes the note,
    // and the next play searches again.
    NoteAllStarted(id);
  }
  played.Raise(id);
}

void TweenSystem::Play(Cue& cue) {
  if (cue.startedIn_ == round_ || readyTweens_ == 0) return played.Raise(cue.id_);
  const uint64_t round = round_;  // a handler of `played` may bring an unplayed tween
  PlayById(cue.id_);
  cue.startedIn_ = round;
}

// Ids are a few characters long and mostly differ in their first: compared in place.
bool TweenSystem::AllStarted(std::string_view id) const {
  for (size_t i = 0; i < playedIds_; ++i) {
    const std::string& played = played_[i];
    if (played.size() != id.size()) continue;
    size_t at = 0;
    while (at < id.size() && played[at] == id[at]) ++at;
    if (at == id.size()) return true;
  }
  return false;
}

void TweenSystem::NoteAllStarted(std::string_view id) {
  if (playedIds_ == played_.size()) played_.emplace_back();
  played_[playedIds_++].assign(id);
}

void TweenSystem::Start(Tween& tween) {
  --readyTweens_;
  SceneObject* target = tween.target.get();
  if (!target) {
    tween.state_ = Tween::State::Finished;
    return;
  }
  tween.state_ = Tween::State::Running;
  Run& run = FreeRun();
  run.owned = true;
  run.owner = tween;
  run.property = tween.property;
  run.easing = tween.easing;
  run.target = *target;
  run.to = tween.to;
  run.startsAt = engine_.time().time() + std::max(0.0f, tween.delay);
  run.duration = tween.duration;
}

void TweenSystem::MoveTo(SceneObject& object, glm::vec3 to, float duration, Easing easing, InlineCallback onComplete) {
  Run& run = FreeRun();
  run.begun = true;
  run.from = object.transform().position();
  run.property = TweenProperty::Position;
  run.easing = easing;
  run.target = object;
  run.to = to;
  run.startsAt = engine_.time().time();
  run.duration = duration;
  run.onComplete = std::move(onComplete);
}

// The reference holds only until the next call, which may grow runs_. Free slots were reset by
// End, so callers set just the fields that differ from the defaults.
TweenSystem::Run& TweenSystem::FreeRun() {
  auto it = std::find_if(runs_.begin(), runs_.end(), [](const Run& r) { return !r.live; });
  Run& run = it != runs_.end() ? *it : runs_.emplace_back();
  run.live = true;
  ++liveRuns_;
  // A run started during the walk of frame 10 gets 11, so Step passes it over even if its slot
  // lies ahead.
  run.heldUntilFrame = advancing_ ? engine_.time().frameCount() + 1 : 0;
  return run;
}

void TweenSystem::Step() {
  if (liveRuns_ == 0) return;
  const double now = engine_.time().time();
  const long frame = engine_.time().frameCount();
  advancing_ = true;
  // By index: a completion may start new moves and so grow the slots. The walk ends once it has
  // passed every live run: after a burst of coin flights most slots lie free at the end.
  size_t passed = 0;
  for (size_t i = 0; i < runs_.size() && passed < liveRuns_; ++i) {
    if (runs_[i].live && runs_[i].heldUntilFrame <= frame) Advance(i, now);
    // Counted after advancing, as the run may have ended or its slot been refilled. With slots
    // live, free, live, `passed` goes 1, 1, 2 and the walk stops.
    passed += runs_[i].live;
  }
  advancing_ = false;
}

void TweenSystem::Advance(size_t index, double now) {
  Run& run = runs_[index];
  SceneObject* target = run.target.get();
  if (!target || (run.owned && run.owner.IsMissing())) {
    if (Tween* owner = run.owner.get()) owner->state_ = Tween::State::Finished;
    return End(run);
  }
  if (now < run.startsAt) return;
  if (!run.begun) {
    // Taken when the delay ends, so the tween sets out from wherever the target is by then. MoveTo
    // has already set its own.
    run.from = Read(*target, run.property);
    run.begun = true;
  }
  const double elapsed = now - run.startsAt;
  // A duration of zero or less fails this test and goes straight to the end value, so nothing is
  // divided by zero. An elapsed 0.5 of 2 gives Ease 0.25.
  if (elapsed < run.duration) {
    const float share = Ease(run.easing, static_cast<float>(elapsed / run.duration));
    return Write(*target, run.property, run.from + (run.to - run.from) * share);
  }
  Write(*target, run.property, run.to);
  Complete(index, *target);
}

void TweenSystem::Complete(size_t index, SceneObject& target) {
  Run& run = runs_[index];
  if (Tween* owner = run.owner.get()) owner->state_ = Tween::State::Finished;
  // Moved out, and the slot freed, before the call: the callback may start runs, which can reuse
  // this slot or move the whole vector and leave `run` dangling.
  InlineCallback done = std::move(run.onComplete);
  End(run);
  if (!done) return;
  try {
    done();
  } catch (const std::exception& e) {
    engine_.log().Error(target.Path() + ": tween completion: " + e.what());
  }
}

void TweenSystem::End(Run& run) {
  run = Run{};
  --liveRuns_;
}

}  // namespace rp
