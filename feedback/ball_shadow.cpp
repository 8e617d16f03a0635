#include "feedback/ball_shadow.h"

#include "platform/render/mesh_renderer.h"

namespace rp {

void BallShadow::OnFirstFrame() {
  if (!shadow) return LogError("BallShadow.shadow names no template");
  discs_ = engine().Instantiate(*shadow, transform().position(), transform().rotation());
  if (const SceneObject* ball = object().parent()) body_ = ball->FindInChildren<SphereCollider>();
}

void BallShadow::OnFrame() {
  SceneObject* discs = discs_.get();
  if (!discs) return;
  discs->transform().SetPosition(transform().position());
  discs->transform().SetRotation(transform().rotation());
  const SphereCollider* body = body_.get();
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
