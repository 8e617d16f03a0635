#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/ui/widgets.h"

namespace rp {

// The reward of the level-complete screen: announces it, and on the collect control bursts coin
// images into the coin layer (more for later levels), credits them, plays its sound and then
// loads the next level. One collection per completed level.
class CollectionEffect : public Component {
 public:
  TemplateRef animatedCoinTemplate;
  ObjectRef SpawnLocation;
  bool CanCollect = true;
  Ref<TextLabel> CoinsAwardText;
  float spread = 1.0f;
  int32_t Amount = 20;
  int32_t AmountDuplicate = 20;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  void EndButtonCoinCollection();

  static void Describe(Describer<CollectionEffect>& d);

 private:
  Routine Collect(int32_t images);
  void SpawnImage(SceneObject& layer);
  // 1, 2 or 3 by "CurrentIndex": up to 20, 21 to 40, 41 on.
  int32_t Tier();
  int32_t ImageCount();
  int32_t AnnouncedAward(int32_t tier);

  Signal<const SceneInfo&, LoadMode>::Token sceneLoadedToken_ = 0;
  // What was last logged as bad, so the frame step does not log it again every frame.
  int32_t reportedIndex_ = 0;
  bool reportedAward_ = false;
};

// Notes where its destination object is when created; nothing reads it.
class EmptyCanvasPos : public Component {
 public:
  ObjectRef Destinationobj;
  glm::vec3 destinationPosition{0.0f};

  void OnCreated() override;

  static void Describe(Describer<EmptyCanvasPos>& d) {
    d.Doc("Copies the world position of Destinationobj into destinationPosition when created.")
        .Field("Destinationobj", &EmptyCanvasPos::Destinationobj, "the object whose position is noted")
        .Field("destinationPosition", &EmptyCanvasPos::destinationPosition,
               "its world position when created; not read");
  }
};

}  // namespace rp
