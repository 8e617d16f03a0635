/*
 * Fills a component registry with the engine's and the game's component types, one call for each
 * type. The type is handed over as a template argument alone, so what the registry learns about a
 * component has to come from the class itself, and its header must be included above. The function
 * keeps no state and returns nothing; the caller owns the registry and has to run this before
 * reading from it, as the --components-doc branch of main does before it prints the reference.
 */
#include "app/component_types.h"

#include "collectibles/coin_counter.h"
#include "collectibles/coin_image_to_ui.h"
#include "collectibles/coin_manager.h"
#include "collectibles/coin_pickup_controller.h"
#include "collectibles/collection_effect.h"
#include "collectibles/key_counter.h"
#include "collectibles/key_pickup_controller.h"
#include "collectibles/key_pickup_effect.h"
#include "collectibles/key_starting_move.h"
#include "dev/followmouse_testing.h"
#include "dev/pool_tester.h"
#include "dev/slidetest.h"
#include "feedback/audio_manager.h"
#include "feedback/ball_shadow.h"
#include "feedback/camera_shake.h"
#include "feedback/claim_coin_burst.h"
#include "feedback/floating_label.h"
#include "feedback/haptics_manager.h"
#include "feedback/panel_intro.h"
#include "feedback/pulse.h"
#include "game_state/game_manager.h"
#include "game_state/meter_markers.h"
#include "level_end/chest_interactivity_script.h"
#include "level_end/end_trigger.h"
#include "level_end/ending_chest.h"
#include "level_end/flag_up_animation.h"
#include "level_end/level_slider.h"
#include "level_end/pre_end_trigger.h"
#include "level_end/pre_game_ui_bar_particle_effects.h"
#include "platform/anim/animator.h"
#include "platform/anim/pose_blend.h"
#include "platform/anim/sky_cycle_clock.h"
#include "platform/audio/audio_source.h"
#include "platform/path/track_path.h"
#include "platform/physics/collider.h"
#include "platform/physics/trigger_relay.h"
#include "platform/plugins/reward_calendar.h"
#include "platform/pool/pool_component.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/scene_io/component_registry.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/widgets.h"
#include "screens/customize_manager.h"
#include "screens/daily_rewards.h"
#include "screens/loading_scene_transition.h"
#include "screens/pause_menu.h"
#include "screens/pause_on_focus_loss.h"
#include "screens/settings_ui.h"
#include "screens/ui_manager.h"
#include "skins/instantiate_player_skin.h"
#include "skins/skin_list.h"
#include "skins/skin_offer.h"
#include "skins/skin_part.h"
#include "track/ball_controller.h"
#include "track/camera_switch_trigger.h"
#include "track/checkpoint_color_change.h"
#include "track/checkpoint_invincibility.h"
#include "track/collision_controller.h"
#include "track/destroy_me.h"
#include "track/dust_cloud_spawn.h"
#include "track/follow_player.h"
#include "track/frame_rate.h"
#include "track/near_miss_trigger.h"
#include "track/obstacle_color_skin.h"
#include "track/pivot.h"
#include "track/platform_movement.h"
#include "track/platform_player_hit.h"
#include "track/player_camera.h"
#include "track/player_skin_effects.h"
#include "track/simple_rotator.h"
#include "track/slow_motion_zone.h"
#include "track/waypoint.h"

namespace rp {

// A component class that scene files should be able to name needs a line here as well as its
// include; including the header alone registers nothing. The calls are unconditional and none uses
// the result of another, so each registry passed in gets the same set, whatever the run options
// are. No type is listed twice.
void RegisterAllComponents(ComponentRegistry& registry) {
  registry.Register<SphereCollider>();
  registry.Register<BoxCollider>();
  registry.Register<TriggerRelay>();
  registry.Register<TrackPath>();
  registry.Register<MeshRenderer>();
  registry.Register<Camera>();
  registry.Register<ParticleSystem>();
  registry.Register<PoolComponent>();
  registry.Register<TextLabel>();
  registry.Register<Slider>();
  registry.Register<Image>();
  registry.Register<Icon>();
  registry.Register<UiLayer>();
  registry.Register<Button>();
  registry.Register<Tween>();
  registry.Register<SkyCycleClock>();
  registry.Register<PoseBlend>();
  registry.Register<Animator>();
  registry.Register<AudioSource>();

  // From here on come mostly the game's own types, after the engine types from the platform
  // headers above. Several have no header of their own name among the includes, LastLevel,
  // SetLevel and LevelComplete for example, so removing an include that seems to match one type
  // can take away others that are still registered here.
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
  registry.Register<FollowPlayer>();
  registry.Register<CameraSwitchTrigger>();
  registry.Register<PlayerCamera>();
  registry.Register<SlowMo>();
  registry.Register<SlowMotionTrigger>();
  registry.Register<SlowdownScript>();
  registry.Register<PlatformMovement>();
  registry.Register<SimpleRotator>();
  registry.Register<DustCloudSpawn>();
  registry.Register<DestroyMe>();
  registry.Register<Pivot>();
  registry.Register<FrameRate>();
  registry.Register<ObstacleColorSkin>();
  registry.Register<LoadingSceneTransition>();
  registry.Register<InvincibilityBar>();
  registry.Register<NotInvincibilityBar>();
  // The lower-case spelling is the class's own, as with testScript, followmouse_testing and
  // thisisnu further down. The template argument must match it exactly, so renaming such a class
  // means changing its line here too.
  registry.Register<cpi>();
  registry.Register<Slidetest>();
  registry.Register<HapticsManager>();
  registry.Register<Pulse>();
  registry.Register<PanelIntro>();
  registry.Register<BallShadow>();
  registry.Register<CameraShake>();
  registry.Register<FloatingLabel>();
  registry.Register<ClaimCoinBurst>();
  // The engine's plugin folder has a header for this one, although it stands among the game's
  // types; the grouping is for reading only and has no effect on the calls.
  registry.Register<RewardCalendar>();
  registry.Register<RewardCountdown>();
  registry.Register<UIManager>();
  registry.Register<PauseMenu>();
  registry.Register<PauseOnFocusLoss>();
  registry.Register<DailyRewards>();
  registry.Register<DailyRewardDay>();
  registry.Register<AudioManager>();
  registry.Register<CoinPickupController>();
  // Written with a capital U in "PickUp", unlike CoinPickupController above and KeyPickupEffect
  // below, which is easy to miss when searching for these types.
  registry.Register<CoinPickUpEffect>();
  registry.Register<CoinCounter>();
  registry.Register<CoinCounterPosition>();
  registry.Register<CoinManager>();
  registry.Register<CoinHandler>();
  registry.Register<testScript>();
  registry.Register<CoinImageToUI>();
  registry.Register<CollectionEffect>();
  registry.Register<EmptyCanvasPos>();
  registry.Register<KeyPickupController>();
  registry.Register<KeyPickupEffect>();
  registry.Register<KeyCounter>();
  registry.Register<KeyStartingMove>();
  registry.Register<LevelSlider>();
  registry.Register<PreGameUiBarParticleEffects>();
  registry.Register<PreEndTrigger>();
  registry.Register<EndTrigger>();
  registry.Register<EndTriggerS2>();
  registry.Register<EndingChest>();
  registry.Register<ChestInteractivityScript>();
  registry.Register<FlagUpAnimation>();
  registry.Register<SettingsUI>();
  registry.Register<InstantiatePlayerSkin>();
  registry.Register<SkinPart>();
  registry.Register<CustomizeManager>();
  registry.Register<SkinOffer>();
  registry.Register<SkinChoice>();
  registry.Register<SkinList>();
  // PoolTester and followmouse_testing, like Slidetest above, have their headers under dev/ but
  // are registered with no build condition. They are therefore in the registry of an ordinary run
  // too, and dropping one would take its type away from any scene that names it.
  registry.Register<PoolTester>();
  registry.Register<followmouse_testing>();
  registry.Register<thisisnu>();
}

}  // namespace rp
