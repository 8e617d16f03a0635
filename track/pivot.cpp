/*
 * Draws the marker's wire shapes at its position; drawing with enableCube set overwrites cubesize,
 * which then stays.
 */
#include "track/pivot.h"

namespace rp {

void Pivot::DrawDebugShapes(DebugShapes& shapes) {
  const glm::vec3 at = transform().position();
  if (enableSphere) shapes.WireSphere(at, gizmoSize, gizmoColor);
  if (enableCube) cubesize = glm::vec3(cubeSide);
  shapes.WireCube(at, cubesize, gizmoColor);
}

}  // namespace rp
