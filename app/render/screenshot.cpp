/*
 * Draws a frame into memory and writes it out as a PNG. The constructor makes the surface, its
 * software renderer and the drawer; a failure there leaves the drawer null, so both draw calls do
 * nothing and Save passes on the stored error. Save reads back whatever was drawn last, so it
 * belongs after Draw or DrawLastFrame.
 */
#include "app/render/screenshot.h"

#include <vector>

#include "app/render/frame_renderer.h"
#include "platform/core/engine.h"
#include "platform/render/reference_screen.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace rp {

bool SaveScreenshot(SDL_Renderer* renderer, const std::filesystem::path& file, std::string& error) {
  int width = 0, height = 0;
  if (!renderer || SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) {
    error = "cannot take the screenshot " + file.string() + ": there is no picture to read";
    return false;
  }
  // Three bytes a pixel, rows packed without padding, so reading and writing share the pitch width
  // * 3; 720 x 1280 takes 2,764,800 bytes.
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, pixels.data(), width * 3) != 0) {
    error = "cannot read the picture for the screenshot " + file.string() + ": " + SDL_GetError();
    return false;
  }
  if (!stbi_write_png(file.string().c_str(), width, height, 3, pixels.data(), width * 3)) {
    error = "cannot write the screenshot " + file.string();
    return false;
  }
  return true;
}

OffscreenFrame::OffscreenFrame(int width, int height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  // Also true when the surface failed, so one check covers both steps.
  if (!renderer_)
    error_ = "cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
             " picture in memory: " + SDL_GetError();
}

OffscreenFrame::~OffscreenFrame() {
  // The renderer draws into the surface, so it goes first.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

ScreenshotRenderer::ScreenshotRenderer(long frame)
    : frameToDraw_(frame), frame_(static_cast<int>(kReferenceScreen.x), static_cast<int>(kReferenceScreen.y)) {
  if (ok()) drawer_ = std::make_unique<FrameRenderer>(frame_.renderer(), frame_.surface());
}

// Defined here because unique_ptr needs the complete FrameRenderer to delete it.
ScreenshotRenderer::~ScreenshotRenderer() = default;

void ScreenshotRenderer::Draw(Engine& engine) {
  const long frame = engine.time().frameCount();
  if (!drawer_ || (frame != frameToDraw_ && !engine.quitRequested())) return;
  drawer_->Draw(engine);
  drawn_ = frame;
}

void ScreenshotRenderer::DrawLastFrame(Engine& engine) {
  // Expects the count to have moved past the last frame: drawn in frame 9, count now 10, nothing
  // to do.
  if (!drawer_ || drawn_ == engine.time().frameCount() - 1) return;
  drawer_->Draw(engine);
}

bool ScreenshotRenderer::Save(const std::filesystem::path& file, std::string& error) const {
  if (!ok()) {
    error = frame_.error();
    return false;
  }
  return SaveScreenshot(frame_.renderer(), file, error);
}

}  // namespace rp
