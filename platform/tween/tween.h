#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/tween/easing.h"

namespace rp {

// What a tween changes on its target. Interface elements sit at their world position in screen
// pixels, so "position" moves them on screen.
enum class TweenProperty { Position, LocalPosition, Scale };

template <>
struct FieldCodec<TweenProperty> {
  static std::string TypeName() { return "tweened property (position, localPosition, scale)"; }
  static void Load(TweenProperty& out, const Json& value, LoadContext& context);
  static Json Dump(TweenProperty property);
};

// A tween set up in scene data and played by its id through TweenSystem::PlayById. It plays once:
// playing it again while it runs or after it has finished changes nothing. The start value is
// taken when the delay is over, so the tween moves on from wherever the target is by then.
class Tween : public Component {
 public:
  enum class State { Ready, Running, Finished };

  std::string id;
  ObjectRef target;  // null in scene data: this tween's own object
  TweenProperty property = TweenProperty::Position;
  glm::vec3 to{0.0f};
  float duration = 1.0f;
  Easing easing = Easing::OutQuad;
  float delay = 0.0f;

  State state() const { return state_; }
  // Plays every tween with this one's id, as TweenSystem::PlayById does; for buttons.
  void Play();

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFieldsChanged() override;

  static void Describe(Describer<Tween>& d) {
    d.Doc("A tween played by id: moves or scales its target to a value over a duration in game time.")
        .Field("id", &Tween::id, "name the game plays it by, e.g. \"KPU1\"; several tweens may share one")
        .Field("target", &Tween::target, "the object changed; null changes this tween's own object")
        .Field("property", &Tween::property,
               "position is the world position (screen pixels for interface elements), scale the local scale")
        .Field("to", &Tween::to, "value at the end")
        .Field("duration", &Tween::duration, "seconds of game time from start to end")
        .Field("easing", &Tween::easing)
        .Field("delay", &Tween::delay, "seconds of game time between being played and starting")
        .Operation("Play", &Tween::Play, "play every tween with this tween's id");
  }

 private:
  friend class TweenSystem;
  State state_ = State::Ready;
};

}  // namespace rp
