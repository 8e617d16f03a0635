/*
 * Creates a dust effect at its own position whenever a contact begins with an object tagged
 * Platform.
 */
#include "track/dust_cloud_spawn.h"

#include "platform/physics/collider.h"

namespace rp {

void DustCloudSpawn::OnContactBegan(Collider& other) {
  if (!other.object().CompareTag("Platform")) return;
  if (!dustcloud) throw MissingReference("no template in dustcloud");
  engine().Instantiate(*dustcloud, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace rp
