/*
 * Brings a tagged box against a crate and counts the dust clouds that appear. Touch and Away move
 * the box by hand and run a few frames, so a test can begin, hold, end and repeat a contact, while
 * Clouds searches the scene for the copies made.
 */
#include "track/dust_cloud_spawn.h"

#include <gtest/gtest.h>

#include "tests/support/built_template.h"
#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::BuiltTemplate;
using testing::Game;

// A turned crate that raises dust, and a solid box of some tag that is brought against it.
struct Dust : Game {
  explicit Dust(const char* tag) : Game(1) {
    EXPECT_TRUE(engine.LoadNow(1));
    Frames(1);
    SceneObject& crate = engine.CreateObject("Crate");
    crate.transform().SetLocalPosition({3, 1, 5});
    // The crate is turned so that a cloud copying its rotation would differ from the unturned one
    // expected.
    crate.transform().SetLocalRotation(glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0)));
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<DustCloudSpawn>().dustcloud = cloud;
    other = &engine.CreateObject("Other");
    other->SetTag(tag);
    other->AddComponent<BoxCollider>();
    Away();
  }
  void Touch() {
    other->transform().SetLocalPosition({3, 1.5f, 5});
    // Physics steps last 0.02 s and a frame 1/60 s, so a single frame may hold no step; three are
    // sure to.
    Frames(3);
  }
  void Away() {
    other->transform().SetLocalPosition({20, 0, 0});
    Frames(3);
  }
  std::vector<SceneObject*> Clouds() {
    std::vector<SceneObject*> made;
    for (const auto& o : engine.objects()) {
      if (o->name() == "Dust") made.push_back(o.get());
    }
    return made;
  }

  // Member initialisers run before the constructor body, so the template exists when the crate
  // takes it.
  std::shared_ptr<BuiltTemplate> cloud = std::make_shared<BuiltTemplate>("Dust");
  SceneObject* other = nullptr;
};

TEST(DustCloudSpawn, EachContactThatBeginsWithAPlatformRaisesOneUnturnedCloudAtTheObject) {
  Dust dust("Platform");
  dust.Touch();
  ASSERT_EQ(dust.Clouds().size(), 1u);
  EXPECT_EQ(dust.Clouds()[0]->transform().position(), glm::vec3(3, 1, 5));
  EXPECT_EQ(dust.Clouds()[0]->transform().rotation(), glm::quat(1, 0, 0, 0));
  dust.Frames(30);
  EXPECT_EQ(dust.Clouds().size(), 1u) << "a contact that goes on raises no more";
  dust.Away();
  dust.Touch();
  EXPECT_EQ(dust.Clouds().size(), 2u) << "a new contact raises a new cloud; the first is left alone";
}

TEST(DustCloudSpawn, ContactsWithAnythingButAPlatformRaiseNone) {
  // The lower-case name shows that the tag has to match in case as well.
  for (const char* tag : {"Untagged", "Player", "Obstacle", "platform"}) {
    Dust dust(tag);
    dust.Touch();
    EXPECT_TRUE(dust.Clouds().empty()) << tag;
  }
}

}  // namespace
}  // namespace rp
