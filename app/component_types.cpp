#include "app/component_types.h"

#include "feedback/audio_manager.h"
#include "feedback/haptics_manager.h"
#include "platform/audio/audio_source.h"
#include "dev/slidetest.h"
#include "game_state/game_manager.h"
#include "game_state/meter_markers.h"
#include "platform/anim/sky_cycle_clock.h"
#include "platform/path/track_path.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene_io/component_registry.h"
#include "platform/ui/widgets.h"
#include "screens/loading_scene_transition.h"
#include "track/ball_controller.h"
#include "track/checkpoint_invincibility.h"
#include "track/player_skin_effects.h"

namespace rp {

void RegisterAllComponents(ComponentRegistry& registry) {
  registry.Register<SphereCollider>();
  registry.Register<BoxCollider>();
  registry.Register<TrackPath>();
  registry.Register<MeshRenderer>();
  registry.Register<TextLabel>();
  registry.Register<Slider>();
  registry.Register<Image>();
  registry.Register<SkyCycleClock>();

  registry.Register<GameManager>();
  registry.Register<LastLevel>();
  registry.Register<SetLevel>();
  registry.Register<LevelComplete>();
  registry.Register<BallController>();
  registry.Register<CheckpointInvincibility>();
  registry.Register<PlayerSkinEffects>();
  registry.Register<LoadingSceneTransition>();
  registry.Register<InvincibilityBar>();
  registry.Register<NotInvincibilityBar>();
  registry.Register<cpi>();
  registry.Register<Slidetest>();
  registry.Register<HapticsManager>();
  registry.Register<AudioSource>();
  registry.Register<AudioManager>();
}

}  // namespace rp
