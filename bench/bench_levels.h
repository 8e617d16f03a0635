#pragma once

#include <cstddef>
#include <functional>

#include "app/runner/game_session.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/plugins/reward_calendar.h"
#include "platform/render/reference_screen.h"
#include "screens/ui_manager.h"

namespace rp::bench {

// Levels for the benchmarks.

// Loads every shipped level in turn and returns the build index of the one `measure` rates highest.
inline int PickLevel(GameSession& session, const std::function<size_t(Engine&)>& measure) {
  int best = 1;
  size_t most = 0;
  for (int i = 1; i < session.scenes().SceneCount(); ++i) {
    if (session.scenes().SceneName(i).rfind("Level ", 0) != 0) continue;
    session.engine().RequestLoad(i);
    session.engine().RunFrame(1.0f / 60.0f);
    if (const size_t size = measure(session.engine()); size > most) {
      most = size;
      best = i;
    }
  }
  return best;
}

// Plays the loaded level as a player would: closes the calendar, presses Play and puts a finger
// down once the start delay is over.
inline void StartRolling(Engine& engine) {
  engine.FindFirst<RewardCalendar>()->CloseCalendar();
  UIManager::UIMInstance->OnStartGameUI();
  const long now = engine.time().frameCount();
  engine.SetInputSource(std::make_unique<ScriptedTouchSource>(
      std::vector<ScriptedTouch>{{now + 160, ScriptedTouch::Action::Down, 0, kReferenceScreen * 0.5f}},
      kReferenceScreen));
}

}  // namespace rp::bench
