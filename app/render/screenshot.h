#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <string>

namespace rp {

class Engine;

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
  const std::string& error() const { return error_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string error_;
};

// Draws the engine's current frame at the 720 x 1280 reference size in memory and writes it as a PNG.
bool RenderScreenshot(Engine& engine, const std::filesystem::path& file, std::string& error);

}  // namespace rp
