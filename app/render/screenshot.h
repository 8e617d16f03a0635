#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/renderer.h"

namespace rp {

class Engine;
class FrameRenderer;

// Writes what `renderer` has drawn so far as a PNG; false with `error` naming the file when it fails.
bool SaveScreenshot(SDL_Renderer* renderer, const std::filesystem::path& file, std::string& error);

// A picture in memory that SDL's software renderer draws into: what headless runs, tests and
// benchmarks draw with, through the same code as the window.
class OffscreenFrame {
 public:
  OffscreenFrame(int width, int height);
  ~OffscreenFrame();
  OffscreenFrame(const OffscreenFrame&) = delete;
  OffscreenFrame& operator=(const OffscreenFrame&) = delete;

  // Null when the picture could not be made; error() says why.
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* surface() const { return surface_; }
  const std::string& error() const { return error_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string error_;
};

// The picture of a headless run: drawn in memory at the 720 x 1280 reference size, in the draw stage
// of the frame it waits for (or of a frame that asks to quit), so it shows what a window would have
// shown then.
class ScreenshotRenderer : public Renderer {
 public:
  explicit ScreenshotRenderer(long frame);
  ~ScreenshotRenderer() override;

  // Null when the picture could not be made.
  const std::string& error() const { return frame_.error(); }
  bool ok() const { return frame_.renderer() != nullptr; }
  void Draw(Engine& engine) override;
  // Draws now unless the frame that ran last was drawn already (a run that ended early).
  void DrawLastFrame(Engine& engine);
  bool Save(const std::filesystem::path& file, std::string& error) const;

 private:
  long frameToDraw_;
  long drawn_ = -1;
  OffscreenFrame frame_;
  std::unique_ptr<FrameRenderer> drawer_;
};

}  // namespace rp
