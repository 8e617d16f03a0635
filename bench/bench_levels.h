#pragma once

#include <cstddef>
#include <functional>

#include "app/runner/game_session.h"
#include "app/script/input_script.h"
#include "app/user_folder.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/plugins/reward_calendar.h"
#include "platform/render/reference_screen.h"
#include "platform/render/renderer.h"
#include "screens/ui_manager.h"
#include "track/ball_controller.h"

namespace rp::bench {

inline constexpr float kFrame = 1.0f / 60.0f;

// Loads every shipped level in turn and returns the build index of the one `measure` rates highest.
inline int PickLevel(GameSession& session, const std::function<size_t(Engine&)>& measure) {
  int best = 1;
  size_t most = 0;
  for (int i = 1; i < session.scenes().SceneCount(); ++i) {
    if (session.scenes().SceneName(i).rfind("Level ", 0) != 0) continue;
    session.engine().RequestLoad(i);
    session.engine().RunFrame(kFrame);
    if (const size_t size = measure(session.engine()); size > most) {
      most = size;
      best = i;
    }
  }
  return best;
}

// The touches with which a player wins shipped level `level` (tests/content/scripts/level_N.txt),
// by frame since the level was loaded: the finger lifts before each moving obstacle and goes again
// when the way is clear. A level without such a script is played with the finger held.
inline std::vector<ScriptedTouch> WinningTouches(int level) {
  const ParsedScript parsed = LoadInputScript(std::string(ROLLPATH_SOURCE_DIR) + "/tests/content/scripts/level_" +
                                              std::to_string(level) + ".txt");
  if (!parsed.error.empty()) return {{160, ScriptedTouch::Action::Down, 0, kReferenceScreen * 0.5f}};
  return TouchesOf(parsed.script);
}

}  // namespace rp::bench
