#pragma once

#include <cstddef>
#include <functional>

#include "app/runner/game_session.h"

namespace rp::bench {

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

}  // namespace rp::bench
