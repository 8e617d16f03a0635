#include "feedback/ball_shadow.h"

#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace rp {

void BallShadow::OnFirstFrame() {
  if (!shadow) return LogError("BallShadow.shadow names no template");
  discs_ = engine().Instantiate(*shadow, transform().position(), transform().rotation());
}

void BallShadow::OnFrame() {
  SceneObject* discs = discs_.get();
  if (!discs) return;
  discs->transform().SetPosition(transform().position());
  discs->transform().SetRotation(transform().rotation());
  const SceneObject* ball = object().parent();
  const SphereCollider* body = ball ? ball->FindInChildren<SphereCollider>() : nullptr;
  Show(*discs, body && body->enabled());
}

void BallShadow::OnRemoved() {
  if (SceneObject* discs = discs_.get()) engine().Remove(*discs);
}

void BallShadow::Show(SceneObject& below, bool on) {
  if (auto* renderer = below.Find<MeshRenderer>(); renderer && renderer->enabled() != on) renderer->SetEnabled(on);
  for (const Transform* child : below.transform().children()) Show(child->object(), on);
}

}  // namespace rp
