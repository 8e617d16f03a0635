#include "feedback/ball_shadow.h"

#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace rp {

void BallShadow::OnFrame() {
  const SceneObject* ball = object().parent();
  const SphereCollider* body = ball ? ball->FindInChildren<SphereCollider>() : nullptr;
  Show(object(), body && body->enabled());
}

void BallShadow::Show(SceneObject& below, bool on) {
  if (auto* renderer = below.Find<MeshRenderer>(); renderer && renderer->enabled() != on) renderer->SetEnabled(on);
  for (const Transform* child : below.transform().children()) Show(child->object(), on);
}

}  // namespace rp
