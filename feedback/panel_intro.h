#pragma once

#include "platform/core/component.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/tween/easing.h"

namespace rp {

// Brings a panel's content in each time the panel is shown: after `delay` seconds (during which
// the content is not drawn and catches no touch) it slides from `offset` and grows from
// `fromScale` to where it rests, over `duration` with `easing`. It counts real time, because most
// panels are shown while the game is paused.
class PanelIntro : public Component {
 public:
  ObjectRef content;  // null: this object
  glm::vec3 offset{0.0f, 120.0f, 0.0f};
  float fromScale = 0.9f;
  float duration = 0.3f;
  float delay = 0.0f;
  Easing easing = Easing::OutBack;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  static void Describe(Describer<PanelIntro>& d);

 private:
  Transform& Content() const;
  void Place(float progress);

  glm::vec3 restPosition_{0.0f};
  glm::vec3 restScale_{1.0f};
  float clock_ = 0.0f;
  bool done_ = true;
};

}  // namespace rp
