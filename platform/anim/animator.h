#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// A bool parameter that states can be entered by.
struct AnimatorParameter {
  std::string name;
  bool value = false;

  static void Describe(Describer<AnimatorParameter>& d);
};

// A pose of one part (a chest's lid, say): entering the state moves the part from wherever it is
// to this local position and rotation over `seconds` of game time.
struct AnimatorState {
  std::string name;
  ObjectRef part;  // null: the animator's own object
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float seconds = 0.25f;
  // Setting this bool parameter to `enterWhenValue` enters the state; empty: only by name.
  std::string enterWhen;
  bool enterWhenValue = true;

  static void Describe(Describer<AnimatorState>& d);
};

// A small state machine of poses: states are entered by name or by a bool parameter, and the
// current state's part glides to its pose in game time (a time scale of 0 holds it).
class Animator : public Component {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::string entryState;  // taken at once, without a glide, when created; empty: none
  std::string currentState;

  void OnCreated() override;
  void OnFrame() override;

  // An unknown name is logged as an error and changes nothing.
  void SetBool(std::string_view parameter, bool value);
  bool GetBool(std::string_view parameter) const;
  void Play(std::string_view state);

  static void Describe(Describer<Animator>& d);

 private:
  AnimatorParameter* FindParameter(std::string_view name);
  AnimatorState* FindState(std::string_view name);
  void Enter(AnimatorState& state);
  void Pose(float fraction);
  Transform& PartOf(const AnimatorState& state) const;
  void ReportUnknown(const char* field, std::string_view name) const;

  int current_ = -1;
  float elapsed_ = 0.0f;
  glm::vec3 fromPosition_{0.0f};
  glm::quat fromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace rp
