/*
 * Looks up the obstacle's renderer once, when the component is created.
 */
#include "track/obstacle_color_skin.h"

namespace rp {

void ObstacleColorSkin::OnCreated() { rend = object().Find<MeshRenderer>(); }

}  // namespace rp
