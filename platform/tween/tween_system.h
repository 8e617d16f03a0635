#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/engine.h"
#include "platform/core/inline_callback.h"
#include "platform/tween/tween.h"

namespace rp {

// Runs tweens in game time (a time scale of 0 holds them), right after the timed routines of
// every frame. A tween counts its time from the moment it is played, so one played during a frame
// still shows its start value at the end of that frame. A tween whose target or owning Tween is
// removed ends silently, without its completion.
//
// Runs live in reused slots and completions are kept inline (InlineCallback), so a frame that
// advances, plays, starts or finishes tweens allocates nothing.
class TweenSystem : public EngineService {
 public:
  static constexpr FrameStage kStage = FrameStage::Tweens;  // tweens advance
  explicit TweenSystem(Engine& engine);

  // Plays every active and enabled Tween with this id that has not been played yet.
  void PlayById(std::string_view id);
  // An id that its holder plays again and again (every frame, say). It remembers when all of its
  // tweens were last found started, so playing it again before another unplayed tween comes
  // searches nothing. The cue keeps a view of the id, not a copy: the id's text must outlive it.
  class Cue {
   public:
    explicit Cue(std::string_view id) : id_(id) {}
    std::string_view id() const { return id_; }

   private:
    friend class TweenSystem;
    std::string_view id_;
    uint64_t startedIn_ = 0;  // the tween system's round in which all of them had started; 0: none
  };
  // As PlayById(cue.id()).
  void Play(Cue& cue);
  // Moves the object's world position from where it is now to `to`; `onComplete` runs once it is
  // there. Several moves of one object may run at once, and each completes.
  void MoveTo(SceneObject& object, glm::vec3 to, float duration, Easing easing, InlineCallback onComplete = {});

  // Raised once per PlayById, with the id, whether or not any tween had it.
  Signal<std::string_view> played;

  void Step() override;

  // Tweens are kept here while they are active and enabled; they add and drop themselves.
  void Add(Tween& tween);
  void Drop(Tween& tween);
  // A tween's id was changed from outside: ids played before may name it now.
  void Renamed() { ForgetPlayedIds(); }

 private:
  struct Run {
    bool live = false;
    bool begun = false;  // the delay is over and `from` is taken
    bool owned = false;  // started by a Tween component
    TweenProperty property = TweenProperty::Position;
    Easing easing = Easing::Linear;
    ObjectRef target;
    Ref<Tween> owner;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    double startsAt = 0.0;  // game time
    float duration = 0.0f;
    long heldUntilFrame = 0;  // moves started by a completion wait for the next frame
    InlineCallback onComplete;
  };

  void Start(Tween& tween);
  void ForgetPlayedIds() {
    playedIds_ = 0;
    ++round_;
  }
  bool AllStarted(std::string_view id) const;
  void NoteAllStarted(std::string_view id);
  Run& FreeRun();
  void Advance(size_t index, double now);
  void Complete(size_t index, SceneObject& target);
  void End(Run& run);

  Engine& engine_;
  std::vector<Tween*> tweens_;
  size_t readyTweens_ = 0;  // of tweens_ not played yet: the ids are compared only while there are any
  // Ids played since a tween not played yet was last added: none of theirs is left to start, so
  // playing one again (the level's bars do, every frame) searches nothing. Slots are reused.
  std::vector<std::string> played_;
  size_t playedIds_ = 0;
  uint64_t round_ = 1;  // moves on whenever the played ids are forgotten
  std::vector<Run> runs_;
  size_t liveRuns_ = 0;  // a frame with none passes the slots by
  bool advancing_ = false;
};

}  // namespace rp
