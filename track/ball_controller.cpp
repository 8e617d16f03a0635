/*
 * Moves the ball along a path by one number, distanceTravelled, which Move turns into a position
 * and rotation each frame. Touches and the respawn routine act on the ball only through isMoving,
 * the speed rule only through speed, so Move is the one place that writes the transform. OnEnabled
 * and OnDisabled pair a subscription that recomputes the distance when the path changes.
 */
#include "track/ball_controller.h"

#include "game_state/game_manager.h"
#include "platform/core/same_bits.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {
namespace {

// Reaches the ball through a reference, so a ball removed during the wait is reported instead of
// touched; the owner is passed so the routine's frame comes from its engine's pool.
Routine RespawnAtCheckpoint(BallController& /*owner*/, Ref<BallController> ball) {
  // Only the moving branch of Move sets a position; a standing ball would be turned but left where
  // it died, so the flag is raised until Move has placed it.
  ball->isMoving = true;
  ball->distanceTravelled = ball->LastCheckPointPos;
  ball->isMoving = true;
  // Move also advances the ball during this wait: at speed 5 and 60 frames per second, one frame
  // leaves it about 0.08 units past the checkpoint.
  co_await WaitSeconds{0.01f};
  ball->isMoving = false;
}

}  // namespace

void BallController::OnCreated() { CheckpointInvincibility_Script = object().Find<CheckpointInvincibility>(); }

// Replaces whatever speed and checkpoint distance the scene had stored.
void BallController::OnFirstFrame() {
  LastCheckPointPos = 0.0f;
  speed = NormalSpeed;
}

// When the path changes, the old distance may mean another place, so it is taken anew from where
// the ball is.
void BallController::OnEnabled() {
  UseStartCamera = false;
  if (TrackPath* path = trackPath.get()) {
    pathChangedToken_ =
        path->Changed.Subscribe([this] { distanceTravelled = trackPath->NearestDistance(transform().position()); });
  }
}

// The handler captures this, so it must not outlive the component's enabled time.
void BallController::OnDisabled() {
  if (TrackPath* path = trackPath.get()) path->Changed.Unsubscribe(pathChangedToken_);
}

// Move runs first, so a speed or touch read in this frame takes effect in the next one.
void BallController::OnFrame() {
  Move();
  ApplySpeedRule();
  ReadTouch();
}

void BallController::Move() {
  TrackPath* path = trackPath.get();
  if (!path) return;
  const EndBehaviour end = path->IsClosed() ? EndBehaviour::Loop : EndBehaviour::Stop;
  Transform& t = transform();
  if (isMoving) {
    distanceTravelled += speed * engine().time().deltaTime();
    // On an open path the pose stops at the end while distanceTravelled goes on growing.
    const TrackCurve::Pose pose = path->PoseAt(distanceTravelled, end);
    t.SetPosition(pose.position);
    t.SetRotation(pose.rotation);
    return;
  }
  if (StillPosed(*path, end)) return;
  t.SetRotation(path->OrientationAt(distanceTravelled, end));
  posedOn_ = path->SharedCurve();
  posedAt_ = distanceTravelled;
  posedEnd_ = end;
  // Read after SetRotation, so that the ball's own turn does not count as an outside change.
  posedVersion_ = t.WorldVersion();
}

// Anything that moved or turned the ball since, or its parent, changed its world version.
bool BallController::StillPosed(const TrackPath& path, EndBehaviour end) const {
  return end == posedEnd_ && SameBits(distanceTravelled, posedAt_) && transform().WorldVersion() == posedVersion_ &&
         path.SharedCurve() == posedOn_;
}

// While invincible, BonusSpeed is a floor: with BonusSpeed 8, a speed of 5 becomes 8 and 10 stays
// 10. Otherwise the speed is reset every frame, so a bonus given by AddBonusSpeed does not last.
void BallController::ApplySpeedRule() {
  if (CheckpointInvincibility_Script->isInvincible) {
    if (speed <= BonusSpeed) speed = BonusSpeed;
  } else {
    speed = NormalSpeed;
  }
}

// Only the first finger counts, and phases other than these leave isMoving as it was, which keeps
// the ball rolling while the finger is held.
void BallController::ReadTouch() {
  const Input& input = engine().input();
  if (input.TouchCount() == 0) return;
  const TouchPhase phase = input.GetTouch(0).phase;
  if (phase == TouchPhase::Began) {
    StartMove();
  } else if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    StopMove();
  }
}

// Start and stop share this gate: when it is shut, a touch leaves isMoving unchanged.
bool BallController::MayStartOrStop() const {
  return GameManager::GameManagerInstance->StartGame && CanMove && !engine().input().IsPointerOverUi();
}

void BallController::StartMove() {
  if (MayStartOrStop()) isMoving = true;
}

void BallController::StopMove() {
  if (MayStartOrStop()) isMoving = false;
}

void BallController::AddBonusSpeed() {
  if (speed <= BonusSpeed) speed = BonusSpeed;
}

void BallController::NoBonusSpeed() { speed = NormalSpeed; }

// Unlike the touch controls, this asks neither StartGame nor CanMove.
void BallController::StartStop() {
  if (!engine().input().IsPointerOverUi()) isMoving = !isMoving;
}

// Looks both parts up on each call and skips one that is absent.
void BallController::SwitchBody(bool on) {
  if (auto* collider = object().FindInChildren<SphereCollider>()) collider->SetEnabled(on);
  if (auto* renderer = object().FindInChildren<MeshRenderer>()) renderer->SetEnabled(on);
}

// Leaves isMoving alone, so a caller that wants the ball to halt must clear it too.
void BallController::PlayerDead() {
  CanMove = false;
  SwitchBody(false);
}

void BallController::PlayerAlive() {
  CanMove = true;
  SwitchBody(true);
}

Routine BallController::CheckPointRespawnRoutine() { return RespawnAtCheckpoint(*this, this); }

void BallController::Describe(Describer<BallController>& d) {
  d.Doc("Rolls the ball along `trackPath` while the first finger is held, once play has begun.")
      .Field("trackPath", &BallController::trackPath, "the path the ball follows")
      .Field("speed", &BallController::speed, "current speed, world units per second of game time")
      .Field("NormalSpeed", &BallController::NormalSpeed, "speed while not invincible")
      .Field("BonusSpeed", &BallController::BonusSpeed, "lowest speed while invincible")
      .Field("isMoving", &BallController::isMoving, "the ball advances this frame")
      .Field("distanceTravelled", &BallController::distanceTravelled, "distance along the path; never clamped")
      .Field("LastCheckPointPos", &BallController::LastCheckPointPos, "distance of the last checkpoint passed")
      .Field("CheckpointInvincibility_Script", &BallController::CheckpointInvincibility_Script,
             "the invincible flag's holder on the same object (looked up)")
      .Field("UseStartCamera", &BallController::UseStartCamera, "read by the player camera")
      .Field("CanMove", &BallController::CanMove, "the finger's controls work only while true")
      .Operation("PlayerDead", &BallController::PlayerDead, "stop control, switch collider and mesh off")
      .Operation("PlayerAlive", &BallController::PlayerAlive, "give control, switch collider and mesh on")
      .Operation("AddBonusSpeed", &BallController::AddBonusSpeed, "raise the speed to BonusSpeed")
      .Operation("NoBonusSpeed", &BallController::NoBonusSpeed, "back to NormalSpeed")
      .Operation("StartStop", &BallController::StartStop, "toggle rolling unless the pointer is over the interface");
}

}  // namespace rp
