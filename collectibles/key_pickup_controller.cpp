/*
 * Moves the key along its path and decides when it can be touched. Everything turns on
 * distanceTravelled: Ride advances it and places the key from it, a change of the path recomputes
 * it, and ApplyGate compares it with half of HalfwayDistance. Ride runs before ApplyGate in a
 * frame, so the collider follows the distance just reached.
 */
#include "collectibles/key_pickup_controller.h"

#include "game_state/game_manager.h"

namespace rp {

void KeyPickupController::OnEnabled() {
  if (TrackPath* path = trackPath.get()) {
    // A stored distance may mean another place once the path has changed, so it is taken again
    // from the point nearest to where the key stands.
    pathChangedToken_ =
        path->Changed.Subscribe([this] { distanceTravelled = trackPath->NearestDistance(transform().position()); });
  }
}

void KeyPickupController::OnDisabled() {
  if (TrackPath* path = trackPath.get()) path->Changed.Unsubscribe(pathChangedToken_);
}

void KeyPickupController::OnFirstFrame() {
  // At 0 the gate is at the start too: the key uses SpeedAfterHalfway throughout and becomes
  // touchable as soon as it has moved.
  if (HalfwayDistance <= 0.0f) {
    LogError("KeyPickupController.HalfwayDistance is " + DumpFloat(HalfwayDistance).dump() + " (expected above 0)");
  }
  if (SceneObject* collider = KeyCollider.get()) {
    // Switched off here because ApplyGate never runs without a path, and at exactly the gate it
    // changes nothing.
    collider->SetActive(false);
  } else {
    LogError("KeyPickupController.KeyCollider is missing; the key cannot be touched");
  }
}

void KeyPickupController::OnFrame() {
  const TrackPath* path = trackPath.get();
  if (!path) return;
  const GameManager* gm = GameManager::GameManagerInstance.get();
  if (gm && gm->StartGame) Ride(*path);
  // Applied before play begins as well, since the distance can come from the scene or from a path
  // change without any riding.
  ApplyGate();
}

// Frame time is scaled, so a pause or a slow-motion zone holds the key back as well.
void KeyPickupController::Ride(const TrackPath& path) {
  // The speed is chosen from the distance before the step, so the crossing step is made wholly at
  // the first speed. With HalfwayDistance 100 and 0.02 s frames, 99.95 goes to 100.05 at speed 5,
  // and later steps at speed 2 add 0.04.
  const float speed = distanceTravelled < HalfwayDistance ? SpeedBeforeHalfway : SpeedAfterHalfway;
  distanceTravelled += speed * engine().time().deltaTime();
  // The distance is not wrapped on a closed path, so it keeps growing over the laps and the gate,
  // once passed, stays passed.
  const EndBehaviour end = path.IsClosed() ? EndBehaviour::Loop : EndBehaviour::Stop;
  const TrackCurve::Pose pose = path.PoseAt(distanceTravelled, end);
  Transform& t = transform();
  t.SetPosition(pose.position);
  t.SetRotation(pose.rotation);
}

// Exactly at the gate the collider keeps whatever state it had.
void KeyPickupController::ApplyGate() {
  SceneObject* collider = KeyCollider.get();
  if (!collider) return;
  const float gate = 0.5f * HalfwayDistance;
  if (distanceTravelled < gate) collider->SetActive(false);
  if (distanceTravelled > gate) collider->SetActive(true);
}

void KeyPickupController::Describe(Describer<KeyPickupController>& d) {
  d.Doc(
       "Rides the key along its track once play has begun; its collider object is on only past half of "
       "HalfwayDistance.")
      .Field("trackPath", &KeyPickupController::trackPath, "the path the key rides; with none the key does nothing")
      .Field("KeyCollider", &KeyPickupController::KeyCollider,
             "the key's touchable part, off until the key passes the gate")
      .Field("SpeedBeforeHalfway", &KeyPickupController::SpeedBeforeHalfway, "units per second below HalfwayDistance")
      .Field("SpeedAfterHalfway", &KeyPickupController::SpeedAfterHalfway, "units per second from HalfwayDistance on")
      .Field("isMoving", &KeyPickupController::isMoving, "declared for the scene; nothing reads it")
      .Field("distanceTravelled", &KeyPickupController::distanceTravelled, "the key's distance along the path")
      .Field("HalfwayDistance", &KeyPickupController::HalfwayDistance,
             "where the key slows down; half of it is the gate");
}

}  // namespace rp
