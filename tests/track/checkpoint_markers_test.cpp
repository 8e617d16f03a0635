/*
 * Checks two kinds of marker that change their look when something enters their trigger box. A
 * Waypoint tints its renderer green on entry and white on exit, for any collider; a
 * CheckpointColorChange swaps in the material of the selected skin, for the ball only. Tests move
 * objects by setting their position and then run one 0.02-second frame, in which the physics step
 * reports the enter or exit. Materials are shared between renderers, so the tests also watch that
 * a change stays with its own marker.
 */
#include <gtest/gtest.h>

#include "tests/support/code_scenes.h"
#include "tests/support/level_fixture.h"
#include "track/checkpoint_color_change.h"
#include "track/waypoint.h"

namespace rp {
namespace {

using testing::Game;
using testing::LogCapture;

const Color kGreen{0, 1, 0, 1};
const Color kWhite{1, 1, 1, 1};
// Differs from both tints, so a marker that was never touched can be told from one that was
// entered or left.
const Color kGrey{0.5f, 0.5f, 0.5f, 1};

MaterialRef MakeMaterial(const char* name, Color base) {
  auto made = std::make_shared<Material>(name);
  made->SetColor(Material::kBaseColor, base);
  return made;
}

// Reads the colour through sharedMaterial, which shows the renderer's own copy once it has been
// tinted.
Color BaseColor(const MeshRenderer& renderer) { return renderer.sharedMaterial->GetColor(Material::kBaseColor); }

// Two waypoint markers and a plain object sharing one grey material, and crates to push about.
// Each frame is one physics step.
struct Markers : ::testing::Test {
  Markers() {
    // The hold lasts to the end of this constructor. AddMarker adds the Mesh child after the
    // Waypoint, so without it the waypoint could look for a renderer before there is one.
    auto hold = engine.HoldHooks();  // built like a scene, so the markers wake with their children
    first = &AddMarker("First", {0, 0, 0});
    second = &AddMarker("Second", {10, 0, 0});
    bystander = &engine.CreateObject("Bystander").AddComponent<MeshRenderer>();
    bystander->sharedMaterial = grey;
  }
  Waypoint& AddMarker(const char* name, glm::vec3 at) {
    SceneObject& marker = engine.CreateObject(name);
    marker.transform().SetLocalPosition(at);
    auto& box = marker.AddComponent<BoxCollider>();
    box.isTrigger = true;
    // Reaches 1 unit each way from the marker's centre, so the boxes at x = 0 and x = 10 stay well
    // apart.
    box.size = glm::vec3(2.0f);
    auto& waypoint = marker.AddComponent<Waypoint>();
    engine.CreateObject("Mesh", &marker).AddComponent<MeshRenderer>().sharedMaterial = grey;
    return waypoint;
  }
  SceneObject& AddCrate(const char* name) {
    SceneObject& crate = engine.CreateObject(name);
    // Parks the crate clear of both markers, so that nothing enters until a test moves it.
    crate.transform().SetLocalPosition({0, 0, -10});
    crate.AddComponent<SphereCollider>();
    return crate;
  }
  void Step() { engine.RunFrame(0.02f); }

  Engine engine;
  // Member initialisers run before the constructor's body, so the material exists by the time
  // AddMarker hands it out.
  MaterialRef grey = MakeMaterial("materials/grey.json", kGrey);
  Waypoint* first = nullptr;
  Waypoint* second = nullptr;
  MeshRenderer* bystander = nullptr;
};

TEST_F(Markers, AWaypointFindsTheRendererOnItsChildren) {
  ASSERT_NE(first->meshRenderer.get(), nullptr);
  EXPECT_EQ(first->meshRenderer->object().name(), "Mesh");
  EXPECT_EQ(BaseColor(*first->meshRenderer), kGrey) << "keeps the scene's colour until something enters";
  // Compares the pointers, not the colours: waking must not give the renderer a copy of its own.
  EXPECT_EQ(first->meshRenderer->sharedMaterial, grey) << "and the shared material itself";
}

TEST_F(Markers, AnyColliderTintsItsOwnWaypointGreenAndOthersSharingTheMaterialStayAsTheyAre) {
  SceneObject& crate = AddCrate("Crate");
  crate.transform().SetLocalPosition({0, 0, 0});
  Step();
  EXPECT_EQ(BaseColor(*first->meshRenderer), kGreen) << "an untagged crate is enough";
  EXPECT_EQ(BaseColor(*second->meshRenderer), kGrey);
  EXPECT_EQ(BaseColor(*bystander), kGrey);
  EXPECT_EQ(grey->GetColor(Material::kBaseColor), kGrey);
  // The tint went to a copy made for this renderer, which the dump marks as an instance. That is
  // why the grey material and the other two renderers sharing it keep their colour.
  EXPECT_EQ(FieldCodec<MaterialRef>::Dump(first->meshRenderer->sharedMaterial), "materials/grey.json (instance)");
  crate.transform().SetLocalPosition({0, 0, -10});
  Step();
  EXPECT_EQ(BaseColor(*first->meshRenderer), kWhite) << "white after leaving, not back to the scene's grey";
}

TEST_F(Markers, TheFirstColliderToLeaveTurnsItWhiteWhileAnotherIsStillInside) {
  SceneObject& a = AddCrate("A");
  SceneObject& b = AddCrate("B");
  // Both crates sit 0.3 from the centre, on opposite sides and well inside the box, so they enter
  // in the same step.
  a.transform().SetLocalPosition({0.3f, 0, 0});
  b.transform().SetLocalPosition({-0.3f, 0, 0});
  Step();
  EXPECT_EQ(BaseColor(*first->meshRenderer), kGreen);
  a.transform().SetLocalPosition({0, 0, -10});
  Step();
  // The waypoint doesn't wait for the last collider to go: one exit is enough to turn it white.
  EXPECT_EQ(BaseColor(*first->meshRenderer), kWhite) << "B is still inside";
  a.transform().SetLocalPosition({0.3f, 0, 0});
  Step();
  // A new entry turns it green again, whatever the earlier exit did.
  EXPECT_EQ(BaseColor(*first->meshRenderer), kGreen);
}

// The ball on level 1 and a checkpoint marker with one material per skin, 3 units along the track.
struct ColourCheckpoint : Game {
  ColourCheckpoint() : Game(1) {
    EXPECT_TRUE(engine.LoadNow(1));
    engine.RunFrame(0.02f);
    SceneObject& marker = engine.CreateObject("Checkpoint");
    marker.SetTag("Checkpoint");
    marker.transform().SetLocalPosition({0, 0, 3});
    marker.AddComponent<BoxCollider>().isTrigger = true;
    designer = MakeMaterial("materials/checkpoint.json", kGrey);
    marker.AddComponent<MeshRenderer>().sharedMaterial = designer;
    change = &marker.AddComponent<CheckpointColorChange>();
    // The selected skin's index picks from this list, so with two entries only 0 and 1 have a
    // material.
    change->materials = {skins[0], skins[1]};
  }
  // Moves the object and runs one step, so the enter or exit it causes has been handled when this
  // returns.
  void Put(SceneObject& object, float z) {
    object.transform().SetLocalPosition({0, 0, z});
    engine.RunFrame(0.02f);
  }
  SceneObject& ballObject() { return ball().object(); }
  // Returns the material itself, so tests compare identity and a copy of the same colour would not
  // pass.
  MaterialRef shown() const { return change->rend->sharedMaterial; }

  MaterialRef designer;
  MaterialRef skins[2] = {MakeMaterial("materials/skin_0.json", kGreen), MakeMaterial("materials/skin_1.json", kWhite)};
  CheckpointColorChange* change = nullptr;
};

TEST(CheckpointColorChange, TheBallLeavesTheSkinSelectedWhenItEnteredAndOtherCollidersNothing) {
  ColourCheckpoint level;
  SceneObject& crate = level.engine.CreateObject("Crate");
  crate.AddComponent<SphereCollider>();
  level.Put(crate, 3.0f);
  EXPECT_EQ(level.shown(), level.designer) << "only the ball counts";

  level.gm().SelectedSkinIndex = 1;
  level.Put(level.ballObject(), 3.0f);
  EXPECT_EQ(level.shown(), level.skins[1]);
  // Changed while the ball is inside, to show that the index is read on entry and not followed
  // afterwards.
  level.gm().SelectedSkinIndex = 0;
  level.Put(level.ballObject(), -5.0f);
  EXPECT_EQ(level.shown(), level.skins[1]) << "a later choice or leaving changes nothing";
  // The ball has to leave first, since only a fresh entry reads the index again.
  level.Put(level.ballObject(), 3.0f);
  EXPECT_EQ(level.shown(), level.skins[0]) << "the next passage shows the skin selected then";
}

TEST(CheckpointColorChange, ASkinWithoutAMaterialIsLoggedAndTheMarkerKeepsItsOwn) {
  // One past the last entry and one below the first, so both ends of the range are covered. Each
  // gets a fresh level, so neither result can carry over.
  for (const int32_t skin : {2, -1}) {
    ColourCheckpoint level;
    LogCapture log(level.engine.log());
    level.gm().SelectedSkinIndex = skin;
    level.Put(level.ballObject(), 3.0f);
    // The failed lookup must leave the marker's first material in place, not an empty one.
    EXPECT_EQ(level.shown(), level.designer);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "CheckpointColorChange.materials has no entry for skin index " + std::to_string(skin)));
  }
}

}  // namespace
}  // namespace rp
