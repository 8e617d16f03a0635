#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/widgets.h"

namespace rp {

// One listener of a button: a public operation of a component on a scene object, written in scene
// data as {"object": PATH, "type": TYPE, "operation": NAME}. Type and operation are checked when
// the scene is read, the object when every object of the file exists.
struct ButtonBinding {
  std::string object;  // as written
  std::string type;
  std::string operation;
  Ref<Component> target;
  std::function<void(Component&)> call;
};

template <>
struct FieldCodec<ButtonBinding> {
  static std::string TypeName() { return "binding {object, type, operation}"; }
  static void Load(ButtonBinding& out, const Json& value, LoadContext& context);
  static Json Dump(const ButtonBinding& binding);
  // The names are checked once for many builds; each build looks the target up again.
  struct Prepared {
    ButtonBinding binding;
    const TypeInfo* type = nullptr;
  };
  static void Prepare(Prepared& out, const Json& value, LoadContext& context);
  static void SetPrepared(ButtonBinding& out, const Prepared& prepared, LoadContext& context);
};

// A button of the user interface. It always catches the pointer, even when not interactable;
// a tap presses it only while it is interactable.
class Button : public UiElement {
 public:
  bool interactable = true;
  bool backKey = false;  // Escape and the phone's back button press the topmost such button
  std::vector<ButtonBinding> onClick;

  // Calls the bound operations in order, whatever `interactable` says; a failing one is logged and
  // the next still runs.
  void Press();
  // A finger went down on the button and is still over it.
  bool pressed() const { return pressed_; }

  bool BlocksPointer() const override { return true; }
  void OnDisabled() override;

  static void Describe(Describer<Button>& d) {
    d.Doc("A button; a tap that begins and ends on it calls its bindings.")
        .Field("interactable", &Button::interactable, "while false, taps on it are caught but press nothing")
        .Field("size", &UiElement::size, "width and height in screen pixels, centred on the object")
        .Field("onClick", &Button::onClick, "operations called in order when the button is pressed")
        .Field("backKey", &Button::backKey,
               "Escape and the back button press it while it is the topmost active, interactable one");
  }

 private:
  friend class UiInput;
  bool pressed_ = false;
};

}  // namespace rp
