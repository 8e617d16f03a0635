#pragma once

#include <SDL2/SDL.h>

#include "app/render/scene_renderer.h"
#include "app/render/ui_renderer.h"
#include "platform/render/renderer.h"

namespace rp {

class Engine;

// One whole frame into an SDL renderer, window or memory alike: the clear of the bars beside a
// letterboxed picture, the 3D world, then the user interface on top. Given the surface a software
// renderer draws into, the world and the interface are filled into its pixels directly.
// Presenting is left to the caller, so a screenshot can read the frame first.
class FrameRenderer : public Renderer {
 public:
  explicit FrameRenderer(SDL_Renderer* renderer, SDL_Surface* pixels = nullptr)
      : renderer_(renderer), pixels_(pixels), scene_(renderer, pixels) {}

  void Draw(Engine& engine) override;

 private:
  SDL_Renderer* renderer_;
  SDL_Surface* pixels_;
  SceneRenderer scene_;
  UiDrawCache ui_;
};

}  // namespace rp
