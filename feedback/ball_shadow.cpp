#include "feedback/ball_shadow.h"

namespace rp {

void BallShadow::OnFirstFrame() {
  if (!shadow) return LogError("BallShadow.shadow names no template");
  SceneObject& discs = engine().Instantiate(*shadow, transform().position(), transform().rotation());
  discs_ = discs;
  CollectRenderers(discs);
  if (const SceneObject* ball = object().parent()) body_ = ball->FindInChildren<SphereCollider>();
}

void BallShadow::OnFrame() {
  SceneObject* discs = discs_.get();
  if (!discs) return;
  Follow(*discs);
  const SphereCollider* body = body_.get();
  const bool on = body && body->enabled();
  for (const Ref<MeshRenderer>& ref : renderers_) {
    if (MeshRenderer* renderer = ref.get(); renderer && renderer->enabled() != on) renderer->SetEnabled(on);
  }
}

// Writing the place the discs already hold changes nothing, so they are placed every frame; that
// asks for no world matrix of the discs or of this object, only for the ball's.
void BallShadow::Follow(SceneObject& discs) {
  const Transform& t = transform();
  Transform& d = discs.transform();
  d.SetPosition(t.position());
  d.SetRotation(t.rotation());
}

void BallShadow::OnRemoved() {
  if (SceneObject* discs = discs_.get()) engine().Remove(*discs);
}

void BallShadow::CollectRenderers(SceneObject& below) {
  if (auto* renderer = below.Find<MeshRenderer>()) renderers_.push_back(*renderer);
  for (const Transform* child : below.transform().children()) CollectRenderers(child->object());
}

}  // namespace rp
