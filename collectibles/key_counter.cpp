#include "collectibles/key_counter.h"

#include "game_state/progress.h"
#include "platform/prefs/preference_store.h"

namespace rp {

// A display that has just been switched on is drawn before its first frame hook runs; showing
// the total here keeps it from flashing the label's scene text for a frame.
void KeyCounter::OnEnabled() { ShowTotal(object().Find<TextLabel>()); }

void KeyCounter::OnFirstFrame() {
  KeyText = object().Find<TextLabel>();
  if (KeyText.IsMissing()) LogError("KeyCounter.KeyText: no TextLabel on this object");
}

void KeyCounter::OnFrame() { ShowTotal(KeyText.get()); }

void KeyCounter::ShowTotal(TextLabel* label) {
  if (label) label->ShowNumber(keys_.Read(engine().prefs()));
}

void KeyCounter::Describe(Describer<KeyCounter>& d) {
  d.Doc("Shows \"Keys\" (absent: 0) on the TextLabel of its object every frame.")
      .Field("KeyText", &KeyCounter::KeyText, "the label on the same object (looked up before the first frame)");
}

}  // namespace rp
