#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/ui/widgets.h"

namespace rp {

// One skin row of the customize screen; its button puts the skin on the ball.
class SkinChoice : public Component {
 public:
  int32_t skinIndex = 0;
  Ref<TextLabel> status;

  // Selects the skin when it is owned: the selected index, the model on the ball, the stored index.
  void Wear();

  static void Describe(Describer<SkinChoice>& d);
};

// The customize screen's list: shows the rows of the owned skins, one under the other from
// `firstRow`, and marks the one being worn, each time the screen opens and after every choice.
class SkinList : public Component {
 public:
  std::vector<Ref<SkinChoice>> rows;
  glm::vec2 firstRow{360.0f, 300.0f};
  float rowStep = 130.0f;

  void OnEnabled() override;

  void Refresh();

  static void Describe(Describer<SkinList>& d);
};

}  // namespace rp
