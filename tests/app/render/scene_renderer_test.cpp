/*
 * Builds small 3D scenes in code, draws them through the scene renderer into an offscreen picture
 * and judges the result by the colour of single pixels. The fixture owns the engine, a tagged
 * camera, the picture and the renderer, and a test adds objects, draws, then reads pixels. Drawing
 * refills the shared pixel buffer and its width and height, so a pixel may be read only after a
 * draw and describes the last target drawn. Tests that loop over cases in one engine hide or
 * remove each case's object, since a leftover would cover the next one.
 */
#include "app/render/scene_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/render/screenshot.h"
#include "platform/core/engine.h"
#include "platform/path/track_path.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "tests/support/code_scenes.h"

namespace rp {
namespace {

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// A camera at the origin looking down +z, drawn into a small picture a tenth of the reference size
// (or another size, for the letterbox).
struct SceneFixture : ::testing::Test {
  // Members are built from top to bottom: the camera object comes from the engine, and the scene
  // renderer takes the picture's renderer and surface, so each must stay below what it uses.
  Engine engine;
  SceneObject& cameraObject = engine.CreateObject("Main Camera");
  OffscreenFrame picture{72, 128};
  SceneRenderer scene{picture.renderer(), picture.surface()};
  std::vector<SDL_Color> pixels;
  // Both are 0 until the first draw, which sets them to the size of whichever target was drawn.
  int width = 0, height = 0;

  SceneFixture() {
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>();
  }
  // The mesh name also names the object, which is how the log test finds "teapot" in a warning.
  // The returned reference lets a case change or hide what it added.
  MeshRenderer& Add(const char* mesh, glm::vec3 position, Color color, glm::vec3 scale = glm::vec3(1.0f)) {
    SceneObject& object = engine.CreateObject(mesh);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalScale(scale);
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.color = color;
    return renderer;
  }
  void Draw() { DrawInto(picture, scene); }
  // Clearing to black first means that whatever the renderer leaves untouched reads back as black,
  // which is how the letterbox bars are told from sky. The ASSERT at the end leaves only this
  // method; the calling test carries on.
  void DrawInto(OffscreenFrame& target, SceneRenderer& drawer) {
    SDL_SetRenderDrawColor(target.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(target.renderer());
    drawer.Draw(engine);
    SDL_GetRendererOutputSize(target.renderer(), &width, &height);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // RGBA32 is four bytes in the order of SDL_Color's fields, so the pixels can be read straight
    // into the vector with a row length of width * 4.
    ASSERT_EQ(SDL_RenderReadPixels(target.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4), 0);
  }
  // Nothing checks the range: x must stay below width and y below height.
  SDL_Color At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
  SDL_Color Centre() const { return At(width / 2, height / 2); }
};

// Pure primaries stay pure under any light, and the sky has some of every channel.
bool Shows(SDL_Color pixel, Color pure) {
  // A wanted channel needs only more than 80 of 255, which leaves room for shading, while an
  // unwanted one must be exactly 0. So (140, 0, 0) counts as red, and (140, 1, 0) does not.
  const auto channel = [](uint8_t value, float wanted) { return wanted > 0.0f ? value > 80 : value == 0; };
  return channel(pixel.r, pure.r) && channel(pixel.g, pure.g) && channel(pixel.b, pure.b);
}
bool IsSky(SDL_Color pixel) { return pixel.r > 0 && pixel.g > 0 && pixel.b > pixel.r; }
bool IsBlack(SDL_Color pixel) { return pixel.r == 0 && pixel.g == 0 && pixel.b == 0; }

TEST_F(SceneFixture, DrawsEnabledRenderersOnActiveObjectsInTheirMaterialsColour) {
  struct Case {
    const char* what;
    // Applied after the box is added in flat red and before the single draw of the case.
    std::function<void(MeshRenderer&)> change;
    Color seen;
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"flat colour", [](MeshRenderer&) {}, kRed, true},
      {"shared material",
       [](MeshRenderer& r) {
         // The renderer's own colour stays red here, so seeing blue shows that a material's base
         // colour wins over it.
         r.SetMaterial(std::make_shared<Material>("materials/blue.json"));
         r.sharedMaterial->SetColor(Material::kBaseColor, kBlue);
       },
       kBlue, true},
      {"own instance", [](MeshRenderer& r) { r.material().SetColor(Material::kBaseColor, kGreen); }, kGreen, true},
      {"renderer off", [](MeshRenderer& r) { r.SetEnabled(false); }, kRed, false},
      {"object hidden", [](MeshRenderer& r) { r.object().SetActive(false); }, kRed, false},
  };
  for (const Case& c : cases) {
    MeshRenderer& box = Add("box", {0, 0, 5}, kRed);
    c.change(box);
    Draw();
    if (c.drawn) {
      EXPECT_TRUE(Shows(Centre(), c.seen)) << c.what;
    } else {
      EXPECT_TRUE(IsSky(Centre())) << c.what;
    }
    // Each case puts its box in the same place, so a red one left showing would make the later
    // cases that expect sky fail.
    box.object().SetActive(false);
  }
}

TEST_F(SceneFixture, NearerTrianglesCoverFartherOnesWhateverTheOrderOfObjects) {
  // Both rounds build the same two boxes and swap only the order of creation, so drawing simply in
  // order of creation would fail one of them.
  for (bool nearFirst : {true, false}) {
    SceneObject& a =
        nearFirst ? Add("box", {0, 0, 4}, kRed).object() : Add("box", {0, 0, 9}, kBlue, glm::vec3(4)).object();
    SceneObject& b =
        nearFirst ? Add("box", {0, 0, 9}, kBlue, glm::vec3(4)).object() : Add("box", {0, 0, 4}, kRed).object();
    Draw();
    EXPECT_TRUE(Shows(Centre(), kRed)) << (nearFirst ? "near box made first" : "near box made last");
    // The near face is at 3.5 with half size 0.5, a slope of about 0.14; the far one is at 7 with
    // half size 2, about 0.29. A point 24 pixels above the centre falls between the two outlines.
    EXPECT_TRUE(Shows(At(width / 2, height / 2 - 24), kBlue)) << "the far box shows round the near one";
    a.SetActive(false);
    b.SetActive(false);
  }
}

TEST_F(SceneFixture, FarFacesFadeIntoTheCamerasFogAndNearOnesKeepTheirColour) {
  Camera& camera = *cameraObject.Find<Camera>();
  camera.fogColor = {0, 1, 0, 1};
  camera.fogStart = 10.0f;
  camera.fogEnd = 20.0f;
  struct Case {
    float distance, scale;
    int least, most;  // green channel of the box's face
  };
  // The face seen lies half a box nearer: at 4.5, 13.5 (a third into the fog) and 36.
  const Case cases[] = {{5, 1, 0, 0}, {15, 3, 70, 110}, {40, 8, 250, 255}};
  for (const Case& c : cases) {
    MeshRenderer& box = Add("box", {0, 0, c.distance}, kRed, glm::vec3(c.scale));
    Draw();
    EXPECT_GE(Centre().g, c.least) << c.distance;
    EXPECT_LE(Centre().g, c.most) << c.distance;
    box.object().SetActive(false);
  }
  // The alpha of the fog colour acts as its strength. At 0 the box whose face is at 36, fully
  // green a moment ago, must come out with no green at all.
  camera.fogColor.a = 0.0f;
  MeshRenderer& far = Add("box", {0, 0, 40}, kRed, glm::vec3(8));
  Draw();
  EXPECT_TRUE(Shows(Centre(), kRed)) << "no fog without its strength";
  far.object().SetActive(false);
}

// Only front faces are drawn, also under a mirroring scale, so from inside a box nothing shows.
TEST_F(SceneFixture, FacesTurnedAwayFromTheCameraAreLeftOut) {
  struct Case {
    glm::vec3 position, scale;
    bool drawn;
  };
  // A negative x scale reverses the winding of the triangles on screen, so the facing test has to
  // allow for it. With scale 10 at the origin the camera sits inside the box, 5 from each wall,
  // and sees only their backs.
  for (const Case& c : {Case{{0, 0, 5}, {1, 1, 1}, true}, Case{{0, 0, 5}, {-1, 1, 1}, true},
                        Case{{0, 0, 0}, {10, 10, 10}, false}, Case{{0, 0, 0}, {-10, 10, 10}, false}}) {
    MeshRenderer& box = Add("box", c.position, kRed, c.scale);
    Draw();
    EXPECT_EQ(Shows(Centre(), kRed), c.drawn) << "scale x " << c.scale.x << " at z " << c.position.z;
    EXPECT_EQ(IsSky(Centre()), !c.drawn);
    box.object().SetActive(false);
  }
}

// A floor reaching behind the camera crosses the near plane and the sides of the view.
TEST_F(SceneFixture, AFloorRunningUnderTheCameraIsCutAtTheNearPlane) {
  cameraObject.transform().SetLocalPosition({0, 1, 0});
  Add("plane", {0, 0, 0}, kGreen, glm::vec3(20));
  Draw();
  // The two ends of the bottom row test the cut at the sides of the view, the middle one the cut
  // at the near plane. The camera looks level, so the top row lies above the horizon.
  for (int x : {0, width / 2, width - 1}) {
    EXPECT_TRUE(Shows(At(x, height - 1), kGreen)) << "bottom row at " << x;
    EXPECT_TRUE(IsSky(At(x, 0))) << "top row at " << x;
  }
}

TEST_F(SceneFixture, WhatIsNearerThanTheNearPlaneIsCutAway) {
  Add("box", {0, 0, 0.7f}, kRed);  // its face to the camera is 0.2 away
  // With the near plane at 0.3 the front face at 0.2 is cut off and the back face at 1.2 is turned
  // away, which leaves sky. At 0.1 the front face shows again.
  for (float nearPlane : {0.3f, 0.1f}) {
    cameraObject.Find<Camera>()->nearPlane = nearPlane;
    Draw();
    EXPECT_EQ(Shows(Centre(), kRed), nearPlane < 0.2f) << "near plane at " << nearPlane;
  }
}

// The picture in memory is filled by our own rasteriser, the window's through SDL: the same scene,
// see-through parts included, comes out the same but for pixels along edges.
TEST_F(SceneFixture, PixelsFilledDirectlyMatchWhatSdlDrawsForTheWindow) {
  cameraObject.transform().SetLocalPosition({0, 1.5f, -2});
  Add("plane", {0, 0, 6}, kGreen, glm::vec3(2));
  Add("sphere", {-1, 1, 6}, kRed, glm::vec3(1.5f));
  Add("cylinder", {1.2f, 1, 7}, kBlue);
  Add("box", {0, 1.2f, 4}, {1, 1, 1, 0.5f});
  OffscreenFrame direct(144, 256), viaSdl(144, 256);
  // Handing over the surface selects filling the pixels directly; without it the renderer draws
  // through SDL.
  SceneRenderer ours(direct.renderer(), direct.surface()), sdl(viaSdl.renderer());
  DrawInto(viaSdl, sdl);
  // A copy is needed because the next DrawInto overwrites the shared buffer.
  const std::vector<SDL_Color> expected = pixels;
  DrawInto(direct, ours);
  int differing = 0, drawn = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const SDL_Color a = pixels[i], b = expected[i];
    // A pixel differs when its worst channel is more than 24 off, so small rounding differences do
    // not count.
    differing += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 24;
    drawn += !IsSky(b);
  }
  // Of 36864 pixels more than 9216 must belong to the scene, or two pictures of bare sky would
  // pass as equal. Fewer than 737 may differ.
  EXPECT_GT(drawn, static_cast<int>(pixels.size() / 4)) << "the scene fills a good part of the picture";
  EXPECT_LT(differing, static_cast<int>(pixels.size() / 50));
}

// Objects out of view are passed over whole by their bounds; one whose centre is out of view but
// that reaches into it is still drawn.
TEST_F(SceneFixture, AnObjectReachingIntoViewIsDrawnThoughItsCentreIsOutside) {
  struct Case {
    glm::vec3 position, scale;
    bool seen;
  };
  // The long box at x = 8 with scale 17 spans -0.5 to 16.5 and so covers the middle, though its
  // centre is outside the view. With scale 1 it spans only 7.5 to 8.5.
  const Case cases[] = {
      {{8, 0, 10}, {17, 1, 1}, true},    // a long box from far right across the middle
      {{-8, 0, 10}, {17, 1, 1}, true},   // and from far left
      {{8, 0, 10}, {1, 1, 1}, false},    // a small one out to the right
      {{0, 0, -3}, {1, 1, 1}, false},    // behind the camera
      {{0, 0, 2000}, {1, 1, 1}, false},  // beyond the far plane
  };
  for (const Case& c : cases) {
    SceneObject& box = Add("box", c.position, kRed, c.scale).object();
    Draw();
    EXPECT_EQ(Shows(Centre(), kRed), c.seen) << "box at " << c.position.x << "," << c.position.z;
    // Here the box leaves the engine altogether, and the frame run before the next case lasts 0
    // seconds, so no time passes.
    engine.Remove(box);
    engine.RunFrame(0.0f);
  }
}

// Each change between two frames shows in the second, with no renderer switched on or off in
// between to make the scene look again.
TEST_F(SceneFixture, ARendererIsDrawnWhereItsObjectIsNowWithTheMeshItNowNames) {
  struct Case {
    const char* what;
    std::function<void(MeshRenderer&, SceneObject& parent)> change;
    bool seen;
  };
  const std::vector<Case> cases = {
      {"left as it is", [](MeshRenderer&, SceneObject&) {}, true},
      {"moved out to the right",
       [](MeshRenderer& r, SceneObject&) {
         r.transform().SetLocalPosition({8, 0, 10});
       },
       false},
      {"its parent moved behind the camera",
       [](MeshRenderer&, SceneObject& parent) {
         parent.transform().SetLocalPosition({0, 0, -20});
       },
       false},
      {"moved out, drawn, and back",
       [this](MeshRenderer& r, SceneObject&) {
         // The draw in between lets the renderer pass the box over once. Anything it remembers
         // from that must be renewed when the box comes back.
         r.transform().SetLocalPosition({8, 0, 10});
         Draw();
         r.transform().SetLocalPosition({0, 0, 5});
       },
       true},
      {"stretched from out on the right across the middle",
       [](MeshRenderer& r, SceneObject&) {
         r.transform().SetLocalPosition({8, 0, 10});
         r.transform().SetLocalScale({17, 1, 1});
       },
       true},
      {"its mesh renamed to one there is not", [](MeshRenderer& r, SceneObject&) { r.mesh = "teapot"; }, false},
  };
  for (const Case& c : cases) {
    SceneObject& parent = engine.CreateObject("Holder");
    MeshRenderer& box = Add("box", {0, 0, 5}, kRed);
    box.transform().SetParent(&parent.transform(), false);
    // This first draw gives the renderer the chance to remember the box's place and mesh, so the
    // change that follows has something outdated to replace.
    Draw();
    ASSERT_TRUE(Shows(Centre(), kRed)) << c.what;
    c.change(box, parent);
    Draw();
    EXPECT_EQ(Shows(Centre(), kRed), c.seen) << c.what;
    // Hiding the holder hides the box beneath it as well.
    parent.SetActive(false);
  }
}

TEST_F(SceneFixture, TheReferenceScreenIsFittedToTheOutputWithBarsBeside) {
  OffscreenFrame wide(200, 128);
  SceneRenderer drawer(wide.renderer(), wide.surface());
  cameraObject.transform().SetLocalPosition({0, 1, 0});
  Add("plane", {0, 0, 0}, kGreen, glm::vec3(20));
  Add("box", {0, 1, 5}, kRed);
  DrawInto(wide, drawer);
  // The 720 x 1280 reference fits a height of 128 at a tenth, 72 pixels wide, which leaves (200 -
  // 72) / 2 = 64 on each side. The bars are sampled at their middles, x = 32 and x = 168.
  const int barWidth = (200 - 72) / 2;
  for (int y : {0, 64, 127}) {
    EXPECT_TRUE(IsBlack(At(barWidth / 2, y))) << "left bar at " << y;
    EXPECT_TRUE(IsBlack(At(200 - barWidth / 2, y))) << "right bar at " << y;
  }
  EXPECT_TRUE(Shows(At(100, 64), kRed));
  EXPECT_TRUE(Shows(At(100, 127), kGreen));
  // Column 65 is just inside the picture, so sky here shows that the bar ends where it should.
  EXPECT_TRUE(IsSky(At(barWidth + 1, 0)));
}

TEST_F(SceneFixture, WithoutAMainCameraOnlyTheSkyIsDrawn) {
  Add("box", {0, 0, 5}, kRed);
  // The camera component stays on and the box stays in front of it; only the tag is gone.
  cameraObject.SetTag("Untagged");
  Draw();
  EXPECT_TRUE(IsSky(Centre()));
  EXPECT_TRUE(IsSky(At(0, 0)));
}

// A start view laid over the play view: the picture comes from whichever is on top at the time.
TEST_F(SceneFixture, DrawsFromTheMainCameraWithTheHighestDepthThatIsSwitchedOn) {
  Add("box", {0, 0, 5}, kRed);
  Add("box", {0, 0, -5}, kBlue);
  SceneObject& behind = engine.CreateObject("Start Camera");
  behind.SetTag("MainCamera");
  // Half a turn about y faces this camera to -z, so it sees only the blue box and the first camera
  // only the red one. The colour therefore tells which camera was used.
  behind.transform().SetLocalRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
  behind.AddComponent<Camera>().depth = 1.0f;
  Draw();
  EXPECT_TRUE(Shows(Centre(), kBlue)) << "the start camera looks back down -z";
  behind.SetActive(false);
  Draw();
  EXPECT_TRUE(Shows(Centre(), kRed)) << "switched off, it hands the picture to the camera beneath";
}

TEST_F(SceneFixture, TheRoadFollowsItsPathWhenThePathChanges) {
  cameraObject.transform().SetLocalPosition({0, 2, 0});
  SceneObject& track = engine.CreateObject("Track");
  TrackPath& path = track.AddComponent<TrackPath>();
  path.SetShape({{0, 0, 2}, {0, 0, 40}}, false);
  MeshRenderer& road = track.AddComponent<MeshRenderer>();
  road.mesh = "road";
  road.color = kGreen;
  // Each call draws a new frame. The camera is 2 above the road and looks level, so a point three
  // quarters down the picture is below the horizon, on the road while it runs along x = 0.
  const auto roadBelowCentre = [&] {
    Draw();
    return Shows(At(width / 2, height * 3 / 4), kGreen);
  };
  EXPECT_TRUE(roadBelowCentre());
  path.SetShape({{30, 0, 2}, {30, 0, 40}}, false);
  EXPECT_FALSE(roadBelowCentre()) << "the road moved off to the side";
  // Going back to the first shape catches a road mesh kept from the shape before.
  path.SetShape({{0, 0, 2}, {0, 0, 40}}, false);
  EXPECT_TRUE(roadBelowCentre());
}

TEST_F(SceneFixture, AMeshItCannotShowIsReportedOnceAndSkipped) {
  testing::LogCapture log(engine.log());
  Add("teapot", {0, 0, 5}, kRed);
  MeshRenderer& road = Add("road", {0, 0, 5}, kRed);
  // Two draws and two objects must leave two lines in the log: one for each object, not one for
  // each draw.
  Draw();
  Draw();
  EXPECT_TRUE(IsSky(Centre()));
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "MeshRenderer on \"teapot\": mesh \"teapot\" is not a mesh"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"" + road.object().Path() + "\": mesh \"road\" needs a TrackPath"));
}

TEST_F(SceneFixture, ParticlesBurstFromTheirObjectFadeAndStopWithThePlay) {
  SceneObject& effect = engine.CreateObject("Burst");
  effect.transform().SetLocalPosition({0, 0, 5});
  ParticleSystem& particles = effect.AddComponent<ParticleSystem>();
  particles.startColor = kRed;
  particles.burstCount = 30;
  particles.duration = 1.0f;
  // It plays from the moment it is added, before any frame has run.
  ASSERT_TRUE(particles.isPlaying());
  Draw();
  EXPECT_TRUE(Shows(Centre(), kRed)) << "all of them start at the object";
  engine.RunFrame(0.5f);
  Draw();
  const std::vector<SDL_Color> first = pixels;
  // A second renderer shares nothing with the first, so equal pixels mean that the particles'
  // places follow from the system's state and not from chance while drawing.
  OffscreenFrame again(72, 128);
  SceneRenderer other(again.renderer(), again.surface());
  DrawInto(again, other);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), pixels.begin(), [](SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
  })) << "the same state draws the same pixels";
  int reddish = 0;
  // Half-faded particles let the sky through and would fail the test for pure red. Sky has more
  // blue than red, so it never passes this one.
  for (SDL_Color p : pixels) reddish += p.r > p.b + 20;
  EXPECT_GT(reddish, 10) << "half way through they are spread out and still showing";
  // 0.5 + 0.6 = 1.1 seconds is past the duration of 1, so not one particle may be left in the
  // picture.
  engine.RunFrame(0.6f);
  Draw();
  for (SDL_Color p : pixels) ASSERT_TRUE(IsSky(p));
}

TEST_F(SceneFixture, ParticlesTakeTheirSizeAndSpreadFromTheirSystem) {
  struct Case {
    float startSize, spread;
    int minWidth, maxWidth;  // columns holding red pixels, half way through the play
  };
  const Case cases[] = {
      {0.18f, 0.0f, 1, 3},                        // nowhere to go: a dot at the object
      {0.18f, 1.6f, 6, 40},                       // the usual burst
      {0.18f, 4.0f, 20, 72}, {0.0f, 4.0f, 0, 0},  // no size: nothing drawn
      {-1.0f, -3.0f, 0, 0},                       // below 0 counts as 0
  };
  for (const Case& c : cases) {
    // A new engine for each case keeps earlier bursts out of the picture. DrawInto draws the
    // fixture's engine, so clearing, drawing and reading are done by hand below.
    Engine fresh;
    SceneObject& view = fresh.CreateObject("Main Camera");
    view.SetTag("MainCamera");
    view.AddComponent<Camera>();
    SceneObject& effect = fresh.CreateObject("Burst");
    effect.transform().SetLocalPosition({0, 0, 5});
    ParticleSystem& particles = effect.AddComponent<ParticleSystem>();
    particles.startColor = kRed;
    particles.burstCount = 40;
    particles.startSize = c.startSize;
    particles.spread = c.spread;
    fresh.RunFrame(0.5f);
    OffscreenFrame target(72, 128);
    SceneRenderer drawer(target.renderer(), target.surface());
    SDL_SetRenderDrawColor(target.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(target.renderer());
    drawer.Draw(fresh);
    std::vector<SDL_Color> seen(72 * 128);
    ASSERT_EQ(SDL_RenderReadPixels(target.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, seen.data(), 72 * 4), 0);
    // Without a red pixel these stay at 72 and -1, and right < left then gives a width of 0. One
    // red column gives left = right and a width of 1.
    int left = 72, right = -1;
    for (int i = 0; i < 72 * 128; ++i) {
      if (seen[i].r > seen[i].b + 20) {
        left = std::min(left, i % 72);
        right = std::max(right, i % 72);
      }
    }
    const int width = right < left ? 0 : right - left + 1;
    EXPECT_GE(width, c.minWidth) << "size " << c.startSize << ", spread " << c.spread;
    EXPECT_LE(width, c.maxWidth) << "size " << c.startSize << ", spread " << c.spread;
  }
}

}  // namespace
}  // namespace rp
