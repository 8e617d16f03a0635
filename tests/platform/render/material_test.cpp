/*
 * Checks how a material named in scene data becomes a shared object, and how a renderer gets a
 * copy of its own. The first tests write JSON into a temporary content folder, decode field values
 * through FieldCodec<MaterialRef> and compare pointers, colours and error texts. The later ones
 * make materials directly and watch sharedMaterial around material(), which puts a copy in use on
 * the first call and returns it again until SetMaterial replaces it.
 */
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include "platform/render/mesh_renderer.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_error.h"
#include "platform/scene_io/template_library.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

using testing::TempFolder;

// Reads material fields the way a scene file in `content` does.
struct MaterialContent : ::testing::Test {
  // The context's file name and the step pushed here supply the "scenes/level.json at
  // /sharedMaterial" that the error cases expect, so the step has to be alive while Load runs.
  // Each call makes a new context, so a material shared between two calls cannot have been kept in
  // it.
  MaterialRef Read(const Json& value) {
    LoadContext context(engine.world(), &library, "scenes/level.json");
    LoadContext::Step step(context, "sharedMaterial");
    MaterialRef out;
    FieldCodec<MaterialRef>::Load(out, value, context);
    return out;
  }
  // SceneError alone is turned into text; another exception type would escape and fail the test. A
  // value that loads gives "no error", which contains none of the expected messages, so a case
  // that wrongly succeeds is reported.
  std::string ErrorOf(const Json& value) {
    try {
      Read(value);
    } catch (const SceneError& e) {
      return e.what();
    }
    return "no error";
  }

  // The library is built from content.path() and the registry, so both are declared before it and
  // outlive it.
  TempFolder content;
  ComponentRegistry registry;
  TemplateLibrary library{content.path(), registry};
  Engine engine;
};

TEST_F(MaterialContent, AFileIsReadOnceAndSharedByEveryoneNamingIt) {
  content.Write("materials/green.json", R"({"color": [0, 1, 0], "colors": {"_EmissionColor": [1, 0, 0, 0.5]}})");
  MaterialRef first = Read("materials/green.json");
  ASSERT_NE(first, nullptr);
  // The file gives three numbers for this colour, and alpha comes out as 1; the emission colour
  // gives four, and its 0.5 is kept.
  EXPECT_EQ(first->GetColor(Material::kBaseColor), (Color{0, 1, 0, 1}));
  EXPECT_EQ(first->GetColor("_EmissionColor"), (Color{1, 0, 0, 0.5f}));
  content.Write("materials/green.json", R"({"color": [1, 0, 0]})");
  EXPECT_EQ(Read("materials/green.json"), first) << "the same material, not read again";
  EXPECT_EQ(Read("materials/./green.json"), first) << "the same file spelled another way";
  EXPECT_EQ(Read(nullptr), nullptr);
  EXPECT_EQ(FieldCodec<MaterialRef>::Dump(first), "materials/green.json");
}

TEST_F(MaterialContent, BadMaterialDataNamesTheFileAndThePlace) {
  content.Write("materials/bad_colour.json", R"({"color": [0, "one", 0]})");
  content.Write("materials/unknown.json", R"({"colour": [0, 1, 0]})");
  content.Write("materials/broken.json", R"({"color": [0, 1)");
  struct Case {
    Json value;
    std::string expected;
  };
  // Each expected text may be just a part of the message. Places count from zero: in [0, "one", 0]
  // the text is element 1, hence /color/1.
  const Case cases[] = {
      {"../outside.json", "scenes/level.json at /sharedMaterial: file names may not leave the content folder"},
      {"/etc/white.json", "file names are relative to the content folder"},
      {"materials/missing.json",
       "scenes/level.json at /sharedMaterial: material materials/missing.json: cannot open the file"},
      {"materials/bad_colour.json", "material materials/bad_colour.json at /color/1: expected a number, got text"},
      {"materials/unknown.json", "materials/unknown.json at /colour: unknown key \"colour\""},
      {"materials/broken.json", "materials/broken.json: not valid JSON"},
      {3, "expected a material file name or null, got a number"},
  };
  for (const Case& c : cases) EXPECT_NE(ErrorOf(c.value).find(c.expected), std::string::npos) << ErrorOf(c.value);
}

TEST_F(MaterialContent, OutsideContentOnlyMaterialsAlreadyReadCanBeNamed) {
  content.Write("materials/white.json", R"({"color": [1, 1, 1]})");
  LoadContext script(engine.world(), nullptr, "script");
  MaterialRef out;
  // The file exists, but this context has no library to read it with, so the name is refused until
  // Read has loaded the material through the fixture's library. With the steps swapped, nothing
  // would be thrown here.
  EXPECT_THROW(FieldCodec<MaterialRef>::Load(out, "materials/white.json", script), SceneError);
  MaterialRef read = Read("materials/white.json");
  FieldCodec<MaterialRef>::Load(out, "materials/white.json", script);
  EXPECT_EQ(out, read);
}

TEST(MeshRendererMaterial, AnOwnInstanceChangesThisRendererAlone) {
  Engine engine;
  auto white = std::make_shared<Material>("materials/white.json");
  white->SetColor(Material::kBaseColor, Color{1, 1, 1, 1});
  auto& tinted = engine.CreateObject("Tinted").AddComponent<MeshRenderer>();
  auto& neighbour = engine.CreateObject("Neighbour").AddComponent<MeshRenderer>();
  tinted.sharedMaterial = white;
  neighbour.sharedMaterial = white;

  Material& own = tinted.material();
  own.SetColor(Material::kBaseColor, Color{0, 1, 0, 1});
  EXPECT_EQ(&tinted.material(), &own) << "made once, then kept";
  EXPECT_EQ(white->GetColor(Material::kBaseColor), (Color{1, 1, 1, 1}));
  EXPECT_EQ(neighbour.sharedMaterial->GetColor(Material::kBaseColor), (Color{1, 1, 1, 1}));
  EXPECT_EQ(FieldCodec<MaterialRef>::Dump(tinted.sharedMaterial), "materials/white.json (instance)");
  EXPECT_EQ(FieldCodec<MaterialRef>::Dump(neighbour.sharedMaterial), "materials/white.json");

  auto red = std::make_shared<Material>("materials/red.json");
  tinted.SetMaterial(red);
  EXPECT_EQ(tinted.sharedMaterial, red) << "a replacement is used as it is, shared";
  EXPECT_NE(&tinted.material(), red.get()) << "and copied again when asked for an own one";
  // No colour was set on red, so this is the base colour a new material starts with.
  EXPECT_EQ(red->GetColor(Material::kBaseColor), (Color{1, 1, 1, 1}));
}

// Prepared ahead, the own copy is still taken from the material in use when it is first asked
// for, which may have been replaced meanwhile; until then the shared one stays in use.
TEST(MeshRendererMaterial, APreparedOwnCopyIsTakenFromTheMaterialInUseAtFirstUse) {
  struct Case {
    const char* replacedBy;  // or null: the material of the preparation is still in use
    Color colour;
  };
  // Name and colour must come from the same material: white.json with white when nothing replaces
  // it, the longer name with red when SetMaterial ran after the preparation.
  const Case cases[] = {{nullptr, Color{1, 1, 1, 1}}, {"materials/a_longer_replacement_name.json", Color{1, 0, 0, 1}}};
  for (const Case& c : cases) {
    Engine engine;
    auto white = std::make_shared<Material>("materials/white.json");
    white->SetColor(Material::kBaseColor, Color{1, 1, 1, 1});
    auto& renderer = engine.CreateObject("Marker").AddComponent<MeshRenderer>();
    renderer.sharedMaterial = white;
    renderer.PrepareOwnMaterial();
    EXPECT_EQ(renderer.sharedMaterial, white) << "preparing puts nothing in use";
    if (c.replacedBy) {
      auto replacement = std::make_shared<Material>(c.replacedBy);
      replacement->SetColor("_EmissionColor", Color{0, 0, 1, 1});
      replacement->SetColor(Material::kBaseColor, c.colour);
      renderer.SetMaterial(replacement);
    }
    // Holds the shared material through the next call, which puts the copy into
    // renderer.sharedMaterial; without it the later checks would look at the copy itself.
    const MaterialRef inUse = renderer.sharedMaterial;

    Material& own = renderer.material();
    EXPECT_EQ(renderer.sharedMaterial.get(), &own);
    EXPECT_EQ(FieldCodec<MaterialRef>::Dump(renderer.sharedMaterial),
              std::string(c.replacedBy ? c.replacedBy : "materials/white.json") + " (instance)");
    EXPECT_EQ(own.GetColor(Material::kBaseColor), c.colour);
    own.SetColor(Material::kBaseColor, Color{0, 1, 0, 1});
    EXPECT_EQ(inUse->GetColor(Material::kBaseColor), c.colour) << "the material copied from is left as it was";
    EXPECT_FALSE(inUse->isInstance());
    EXPECT_EQ(&renderer.material(), &own) << "made once, then kept";
  }
}

// No material is assigned here, so material() has nothing to copy and takes the renderer's flat
// colour as the base colour. The result is put into sharedMaterial and counts as an instance, like
// a copied one.
TEST(MeshRendererMaterial, WithoutAMaterialTheOwnOneStartsFromTheFlatColour) {
  Engine engine;
  auto& renderer = engine.CreateObject("Plain").AddComponent<MeshRenderer>();
  renderer.color = Color{0.2f, 0.4f, 0.6f, 1};
  EXPECT_EQ(renderer.material().GetColor(Material::kBaseColor), renderer.color);
  EXPECT_TRUE(renderer.sharedMaterial->isInstance());
}

}  // namespace
}  // namespace rp
