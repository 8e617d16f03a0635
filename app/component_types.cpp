#include "app/component_types.h"

#include "feedback/audio_manager.h"
#include "feedback/haptics_manager.h"
#include "dev/slidetest.h"
#include "game_state/game_manager.h"
#include "game_state/meter_markers.h"
#include "level_end/chest_interactivity_script.h"
#include "level_end/end_trigger.h"
#include "level_end/ending_chest.h"
#include "level_end/flag_up_animation.h"
#include "level_end/pre_end_trigger.h"
#include "platform/anim/animator.h"
#include "platform/anim/sky_cycle_clock.h"
#include "platform/audio/audio_source.h"
#include "platform/path/track_path.h"
#include "platform/physics/collider.h"
#include "platform/plugins/reward_calendar.h"
#include "platform/pool/pool_component.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/scene_io/component_registry.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"
#include "screens/daily_rewards.h"
#include "screens/loading_scene_transition.h"
#include "screens/pause_menu.h"
#include "screens/pause_on_focus_loss.h"
#include "screens/ui_manager.h"
#include "track/ball_controller.h"
#include "track/checkpoint_color_change.h"
#include "track/checkpoint_invincibility.h"
#include "track/collision_controller.h"
#include "track/near_miss_trigger.h"
#include "track/platform_player_hit.h"
#include "track/player_skin_effects.h"
#include "track/waypoint.h"

namespace rp {

void RegisterAllComponents(ComponentRegistry& registry) {
  registry.Register<SphereCollider>();
  registry.Register<BoxCollider>();
  registry.Register<TrackPath>();
  registry.Register<MeshRenderer>();
  registry.Register<Camera>();
  registry.Register<ParticleSystem>();
  registry.Register<PoolComponent>();
  registry.Register<TextLabel>();
  registry.Register<Slider>();
  registry.Register<Image>();
  registry.Register<Button>();
  registry.Register<Tween>();
  registry.Register<SkyCycleClock>();
  registry.Register<Animator>();
  registry.Register<AudioSource>();

  registry.Register<GameManager>();
  registry.Register<LastLevel>();
  registry.Register<SetLevel>();
  registry.Register<LevelComplete>();
  registry.Register<BallController>();
  registry.Register<CheckpointInvincibility>();
  registry.Register<PlayerSkinEffects>();
  registry.Register<CollisionController>();
  registry.Register<PlatformPlayerHit>();
  registry.Register<NearMissTrigger>();
  registry.Register<Waypoint>();
  registry.Register<CheckpointColorChange>();
  registry.Register<LoadingSceneTransition>();
  registry.Register<InvincibilityBar>();
  registry.Register<NotInvincibilityBar>();
  registry.Register<cpi>();
  registry.Register<Slidetest>();
  registry.Register<HapticsManager>();
  registry.Register<RewardCalendar>();
  registry.Register<UIManager>();
  registry.Register<PauseMenu>();
  registry.Register<PauseOnFocusLoss>();
  registry.Register<DailyRewards>();
  registry.Register<DailyRewardDay>();
  registry.Register<AudioManager>();
  registry.Register<PreEndTrigger>();
  registry.Register<EndTrigger>();
  registry.Register<EndTriggerS2>();
  registry.Register<EndingChest>();
  registry.Register<ChestInteractivityScript>();
  registry.Register<FlagUpAnimation>();
}

}  // namespace rp
