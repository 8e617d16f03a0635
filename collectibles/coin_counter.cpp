#include "collectibles/coin_counter.h"

#include "game_state/progress.h"
#include "platform/prefs/preference_store.h"

namespace rp {

// Shown as soon as the panel comes up, so the frame that shows it never carries a stale total.
void CoinCounter::OnEnabled() {
  if (Cointext.IsMissing()) Cointext = object().Find<TextLabel>();
  Show();
}

void CoinCounter::OnFirstFrame() {
  Cointext = object().Find<TextLabel>();
  if (Cointext.IsMissing()) {
    LogError("CoinCounter.Cointext: the object has no text label; the total is not shown");
  }
}

void CoinCounter::OnFrame() { Show(); }

void CoinCounter::Show() {
  if (TextLabel* label = Cointext.get()) label->ShowNumber(coins_.Read(engine().prefs()));
}

void CoinCounter::Describe(Describer<CoinCounter>& d) {
  d.Doc("Shows the stored coin total (\"Coins\") on the text label of its own object, every frame.")
      .Field("Cointext", &CoinCounter::Cointext, "the label on the same object (looked up before the first frame)");
}

}  // namespace rp
