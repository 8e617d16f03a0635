#include "app/render/frame_renderer.h"

namespace rp {

void FrameRenderer::Draw(Engine& engine) {
  // Black shows on the bars either side of the letterboxed picture; without bars the sky covers all.
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (!scene_.FillsOutput()) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  scene_.Draw(engine);
  DrawUi(engine, renderer_, ui_, pixels_);
}

}  // namespace rp
