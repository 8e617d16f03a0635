#pragma once

#include "platform/core/engine.h"
#include "platform/path/track_path.h"
#include "platform/scene_io/field_codecs.h"
#include "track/checkpoint_invincibility.h"

namespace rp {

// Rolls the ball along its track while the finger is held: keeps the distance along the path,
// places and turns the ball every frame, and picks the speed from the invincible flag.
class BallController : public Component {
 public:
  Ref<TrackPath> trackPath;
  float speed = 5.0f;
  float NormalSpeed = 5.0f;
  float BonusSpeed = 5.0f;
  bool isMoving = false;
  float distanceTravelled = 0.0f;
  float LastCheckPointPos = 0.0f;
  Ref<CheckpointInvincibility> CheckpointInvincibility_Script;
  bool UseStartCamera = false;
  bool CanMove = false;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  void PlayerDead();
  void PlayerAlive();
  // A new respawn routine, not yet started; whoever starts it owns it.
  Routine CheckPointRespawnRoutine();
  void AddBonusSpeed();
  void NoBonusSpeed();
  void StartStop();

  static void Describe(Describer<BallController>& d);

 private:
  void Move();
  void ApplySpeedRule();
  void ReadTouch();
  bool MayStartOrStop() const;
  void StartMove();
  void StopMove();
  void SwitchBody(bool on);
  bool StillPosed(const TrackPath& path, EndBehaviour end) const;

  Signal<>::Token pathChangedToken_ = 0;
  // What the turn last given while standing was made from, and the world version it left: a ball
  // that stands where it stood on the same curve, moved by nothing since, is not turned again.
  std::shared_ptr<const TrackCurve> posedOn_;  // held, so that no new curve takes its address
  float posedAt_ = 0.0f;
  EndBehaviour posedEnd_ = EndBehaviour::Stop;
  uint64_t posedVersion_ = 0;
};

}  // namespace rp
